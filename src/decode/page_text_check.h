#pragma once
// Whether the text a PDF page gives is text at all. A font without a text mapping gives
// its glyph numbers in place of characters, which for a subset font come out as control
// characters (U+0001, U+0002, ...): written out they would look like a formatted file
// and hold nothing a reader can use.

#include <string>
#include <string_view>

namespace zunvelo::decode {

enum class PageTextKind {
    Text,      // characters to keep
    Blank,     // nothing but spaces and line ends, as a scanned page gives
    Unmapped,  // mostly glyph numbers: the font says which shapes, not which characters
};

// A control character that no text layer means as text: C0 controls other than the tab,
// the line ends and the form feed.
constexpr bool isGlyphNumber(char16_t c) {
    return c < u' ' && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r';
}

PageTextKind judgePageText(std::u16string_view text);

// Removes the glyph numbers a page with text still has here and there.
void dropGlyphNumbers(std::u16string& text);

}  // namespace zunvelo::decode
