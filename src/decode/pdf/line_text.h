#pragma once
// What the page reader reads from the text of a line: sentence ends, note marks, caption
// labels, equation numbers, page numbers, and the characters it expands.

#include "decode/pdf/page_word.h"

#include <string>
#include <string_view>

namespace zunvelo::decode {

bool endsSentence(std::u16string_view line);
// The text after the line's last space.
std::u16string_view lastCell(std::u16string_view line);
// "(12)", "(3.4)", "(2a)".
bool isEquationNumber(std::u16string_view cell);
bool hasMathSign(std::u16string_view line);
// "2 ", "2.1 ", "A.1 ", "IV. " at the start, before a word: a heading's number.
bool startsWithSectionNumber(std::u16string_view line);
// "1 ", "*", "†", "*3", "注1", "(2)" at the start.
bool startsWithNoteMark(std::u16string_view line);
// FigureCaption for "Figure 1." / "Fig. 2" / "図3", TableCaption for "Table 2" / "表1";
// Body for anything else.
platform::PageRole captionRole(std::u16string_view line);
// A page number alone: "12", "- 12 -", "Page 12", "12 / 30", "iv".
bool isPageNumberLine(std::u16string_view line);
// The line with its digits and spaces left out, lower case: a running head that comes
// back with another page number gives the same key.
std::u16string furnitureKey(std::u16string_view line);

// Appends a character as the page gives it, ligatures and presentation forms expanded
// (ﬁ → fi, ﬃ → ffi, ﬅ → st).
void appendExpanded(std::u16string& text, char32_t c);

}  // namespace zunvelo::decode
