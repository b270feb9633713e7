#pragma once
// The decisions that need more than one page: running heads, feet and page numbers (by
// their place and their coming back), and where blocks start when a paragraph runs on
// from one column or page into the next.

#include "decode/pdf/page_layout.h"
#include "decode/pdf/page_word.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::decode {

// What the decisions across pages need of a line, kept small: every page's lines stay
// until the last page is read.
struct LineSummary {
    float x0 = 0;
    float x1 = 0;
    float y0 = 0;
    float y1 = 0;
    float baseline = 0;
    float size = 0;
    float indent = 0;
    float rightGap = 0;
    float gapAbove = 0;
    std::uint32_t begin = 0;  // in LaidPage::text
    std::uint32_t length = 0;
    platform::PageRole role = platform::PageRole::Body;
    bool startsBlock = false;
    bool columnStart = false;
};

// A page laid out: the text of its lines one after the other, and each line's summary.
struct LaidPage {
    std::u16string text;
    std::vector<LineSummary> lines;
    PageSize size;

    std::u16string_view textOf(const LineSummary& line) const {
        return std::u16string_view(text).substr(line.begin, line.length);
    }
};

LaidPage laidPage(const PageLines& lines, PageSize size);

// Marks the lines at a page's top or foot that are page numbers, or that come back on
// other pages (with another number, perhaps), as Header or Footer.
void markFurniture(std::vector<LaidPage>& pages);

// Decides for each line of running text whether it starts a paragraph: by its indent, the
// room above it, and how the running text before it (the last column's, the last page's)
// ended. Furniture, footnotes, captions and table rows stand aside of the text's flow.
void markBlockStarts(std::vector<LaidPage>& pages);

}  // namespace zunvelo::decode
