#pragma once
// The decisions that need more than one page: running heads, feet and page numbers (by
// their place and their coming back), and where blocks start when a paragraph runs on
// from one column or page into the next.

#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_word.h"

#include <vector>

namespace zunvelo::decode {

struct LaidPage {
    PageLines lines;
    PageSize size;
};

// Marks the lines at a page's top or foot that are page numbers, or that come back on
// other pages (with another number, perhaps), as Header or Footer.
void markFurniture(std::vector<LaidPage>& pages);

// Decides for each line of running text whether it starts a paragraph: by its indent, the
// room above it, and how the running text before it (the last column's, the last page's)
// ended. Furniture, footnotes, captions and table rows stand aside of the text's flow.
void markBlockStarts(std::vector<LaidPage>& pages);

}  // namespace zunvelo::decode
