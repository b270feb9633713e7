#pragma once
// The steps of the page layout and what they hand each other.

#include "decode/pdf/page_layout.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zunvelo::decode::layout {

// Words that stand side by side on one baseline with no wide gap between them.
struct Fragment {
    std::u16string text;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double baseline = 0;
    double size = 0;  // of most of its characters
    std::size_t chars = 0;
    std::size_t boldChars = 0;
    // The text of the bold words it starts with, when words of another face follow them.
    std::size_t boldLead = 0;
    bool allBold = true;
    std::size_t italicLead = 0;
    bool allItalic = true;
    std::size_t row = 0;     // fragments of one row share it
    std::size_t column = 0;  // set by the reading order
};

// Leaves out the line numbers of a draft, printed in the margins beside its lines.
void dropLineNumbers(std::vector<PageWord>& words);

// Words into fragments, row by row (rows numbered from the top).
std::vector<Fragment> buildFragments(std::vector<PageWord> words);

// The fragments in reading order, each with its column; columns are numbered in reading
// order too.
std::vector<Fragment> readingOrder(std::vector<Fragment> fragments);

// Fragments in reading order into lines: the fragments of one row within one column make
// one line (a table row, or an equation and its number). Sets the column facts.
PageLines joinLines(const std::vector<Fragment>& fragments);

// Tells each line its role and whether it starts a block on this page.
void assignRoles(PageLines& lines, PageSize page, bool firstPage);

bool isCjk(char16_t c);

}  // namespace zunvelo::decode::layout
