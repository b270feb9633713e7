#pragma once
// Lays one PDF page out: rebuilds its lines from the words, finds its columns and blocks,
// puts the lines in reading order and tells what each line is on the page. Pure geometry,
// no PDF library: the words come from the page reader or, in tests, from a table.

#include "decode/pdf/page_word.h"

#include <cstddef>
#include <vector>

namespace zunvelo::decode {

struct PageSize {
    double width = 0;
    double height = 0;
};

// `firstPage` lets the largest line near the top become the title. The work is about
// n log n in the words; a page of pathological geometry falls back to plain top-to-bottom
// order once the column search has spent its share.
PageLines layOutPage(std::vector<PageWord> words, PageSize page, bool firstPage);

// Whether the words are characters stacked in vertical lines (縦書き) that their font did
// not declare vertical.
bool looksVertical(const std::vector<PageWord>& words);
// Turns a page of vertical lines (read top to bottom, right to left) so that its lines
// read from left to right and follow each other from top to bottom; `size` turns too.
// The vertical forms of punctuation become the characters they stand for.
void turnVertical(std::vector<PageWord>& words, PageSize& size);

}  // namespace zunvelo::decode
