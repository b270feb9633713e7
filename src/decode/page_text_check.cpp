#include "decode/page_text_check.h"

#include <algorithm>
#include <cstddef>

namespace zunvelo::decode {
namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
           c == u'\u00A0' || c == u'\u3000';
}

}  // namespace

PageTextKind judgePageText(std::u16string_view text) {
    std::size_t shown = 0;
    std::size_t glyphNumbers = 0;
    for (const char16_t c : text) {
        if (isBlank(c)) continue;
        ++shown;
        if (isGlyphNumber(c)) ++glyphNumbers;
    }
    if (shown == 0) return PageTextKind::Blank;
    // A page of real text may carry a stray control character; one whose shapes are half
    // or more glyph numbers has no text to give.
    return glyphNumbers * 2 >= shown ? PageTextKind::Unmapped : PageTextKind::Text;
}

void dropGlyphNumbers(std::u16string& text) { std::erase_if(text, isGlyphNumber); }

}  // namespace zunvelo::decode
