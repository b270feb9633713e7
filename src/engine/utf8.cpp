#include "engine/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace zunvelo::engine {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// Reads the code point at `pos` and moves past it. A byte that does not start a valid
// sequence (overlong forms and surrogates included) reads as U+FFFD and is passed alone,
// so that each bad byte gets a mark of its own.
UChar32 readCodePoint(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    UChar32 c;
    U8_NEXT(text.data(), pos, text.size(), c);
    if (c < 0) {
        pos = start + 1;
        return kReplacement;
    }
    return c;
}

}  // namespace

void appendUtf8(std::string& out, char32_t codePoint) {
    const UChar32 c = U_IS_SURROGATE(codePoint) || codePoint > 0x10FFFF
                          ? kReplacement
                          : static_cast<UChar32>(codePoint);
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, length);
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);  // a lone surrogate comes back as itself
        appendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const UChar32 c = readCodePoint(text, pos);
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(U16_LEAD(c));
            out.push_back(U16_TRAIL(c));
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) units += U16_LENGTH(readCodePoint(utf8, pos));
    return units;
}

}  // namespace zunvelo::engine
