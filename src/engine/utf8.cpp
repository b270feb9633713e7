#include "engine/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>

namespace zunvelo::engine {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// Reads the code point at `pos` and moves past it. A byte that does not start a valid
// sequence (overlong forms and surrogates included) reads as U+FFFD and is passed alone,
// so that each bad byte gets a mark of its own.
UChar32 readCodePoint(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // Kana and kanji are three bytes each: E1..EC and EE..EF with any two trail bytes,
    // which are never overlong nor a surrogate, are read without the general checks.
    if (start + 2 < text.size()) {
        const auto lead = static_cast<unsigned char>(text[start]);
        const auto second = static_cast<unsigned char>(text[start + 1]);
        const auto third = static_cast<unsigned char>(text[start + 2]);
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && (second & 0xC0) == 0x80 &&
            (third & 0xC0) == 0x80) {
            pos = start + 3;
            return static_cast<UChar32>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) |
                                        (third & 0x3F));
        }
    }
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
        // ASCII is most of what a paper's Latin text holds: it is copied as it is.
        if (text[i] < 0x80) {
            out.push_back(static_cast<char>(text[i++]));
            continue;
        }
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);  // a lone surrogate comes back as itself
        appendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    // Decoded a block at a time: one append per block instead of one per character, and
    // only the room the text needs is touched.
    constexpr std::size_t kBlock = 1024;
    std::array<char16_t, kBlock + 2> block;
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t filled = 0;
        while (filled < kBlock && pos < text.size()) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte < 0x80) {
                block[filled++] = byte;
                ++pos;
                continue;
            }
            const UChar32 c = readCodePoint(text, pos);
            if (U_IS_BMP(c)) {
                block[filled++] = static_cast<char16_t>(c);
            } else {
                block[filled++] = U16_LEAD(c);
                block[filled++] = U16_TRAIL(c);
            }
        }
        out.append(block.data(), filled);
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) units += U16_LENGTH(readCodePoint(utf8, pos));
    return units;
}

}  // namespace zunvelo::engine
