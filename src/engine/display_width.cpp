#include "engine/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace zunvelo {

int characterWidth(char32_t c) {
    if (c < 0x20) return 0;
    if (c < 0x7F) return 1;
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_CONTROL_CHAR ||
        type == U_FORMAT_CHAR)
        return 0;
    const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

std::size_t displayWidth(std::u16string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        // Plain ASCII needs no property lookup.
        width += c >= 0x20 && c < 0x7F ? 1 : static_cast<std::size_t>(characterWidth(c));
    }
    return width;
}

bool isJapaneseCharacter(char32_t c) {
    if (c < 0x2E80) return false;
    if (c >= 0xFF61 && c <= 0xFF9F) return true;  // half-width katakana
    const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

char32_t codePointAt(std::u16string_view text, std::size_t pos) {
    UChar32 c = 0;
    U16_NEXT(text.data(), pos, text.size(), c);
    return static_cast<char32_t>(c);
}

char32_t codePointBefore(std::u16string_view text, std::size_t end) {
    UChar32 c = 0;
    U16_PREV(text.data(), 0, end, c);
    return static_cast<char32_t>(c);
}

}  // namespace zunvelo
