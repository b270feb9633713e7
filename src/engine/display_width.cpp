/*
 * Measures text in columns and sorts characters into Japanese, letters and word characters. Both
 * answers come from one byte of properties per character, read from a shared table for the Basic
 * Multilingual Plane and worked out on each call above it. Surrogate pairs are joined into code
 * points before the lookup.
 */
#include "engine/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <vector>

namespace zunvelo {

namespace {

enum : std::uint8_t {
    kWidthBits = 3,
    kJapanese = 4,
    kLetter = 8,          // alphabetic and not Japanese
    kWordCharacter = 16,  // a letter, a digit or a combining mark, and not Japanese
};

// Packs the width and the classes into one byte: U+3042 gives 2 | 4 = 6, 'A' gives 1 | 8 | 16 =
// 25.
std::uint8_t classify(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    std::uint8_t bits = 1;
    const int8_t type = u_charType(u);
    const int eastAsian = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
    const bool wide = eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH;
    if (c < 0x20 || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
        type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
        bits = 0;
    else if (wide)
        bits = 2;
    // Half-width katakana (U+FF61 to U+FF9F) count as Japanese but keep width 1. The early return
    // keeps the letter and word bits off Japanese characters.
    const bool japanese = c >= 0x2E80 && (wide || (c >= 0xFF61 && c <= 0xFF9F));
    if (japanese) return bits | kJapanese;
    if (u_isalpha(u)) bits |= kLetter;
    if (u_isalnum(u) || type == U_NON_SPACING_MARK) bits |= kWordCharacter;
    return bits;
}

// Every line of a text asks these for each of its characters: the Basic Multilingual
// Plane is looked up once, in a table, instead of in the property tries each time.
const std::vector<std::uint8_t>& planeTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bits(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u) bits[u] = classify(u);
        return bits;
    }();
    return table;
}

std::uint8_t classOf(char32_t c) { return c < 0x10000 ? planeTable()[c] : classify(c); }

}  // namespace

int characterWidth(char32_t c) { return classOf(c) & kWidthBits; }

std::size_t displayWidth(std::u16string_view text) {
    const std::vector<std::uint8_t>& table = planeTable();
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (!U16_IS_SURROGATE(unit)) {
            width += table[unit] & kWidthBits;
            continue;
        }
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        // U16_NEXT has already moved i past the code point; stepping back one makes up for the
        // loop's own ++i.
        --i;
        width += static_cast<std::size_t>(classOf(static_cast<char32_t>(c)) & kWidthBits);
    }
    return width;
}

LineMeasure measureLine(std::u16string_view text, std::size_t from) {
    const std::vector<std::uint8_t>& table = planeTable();
    LineMeasure line;
    std::size_t width = 0;
    char16_t beforeSpaces = 0;  // the unit before the current run of spaces
    char16_t previous = 0;
    std::size_t i = from;
    for (; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit > u' ' && unit < 0x7F) {  // printable ASCII, most of Latin text
            line.width = ++width;
            previous = unit;
            continue;
        }
        if (unit == u'\r' || unit == u'\n') break;
        if (unit == u' ') {
            // Only the first space of a run stores the unit before it, so a longer run is still
            // judged by the characters on its two sides. Leading spaces store 0, which cannot pass
            // the test below.
            if (previous != u' ') beforeSpaces = previous;
            width += 1;
            previous = unit;
            continue;
        }
        if (previous == u' ' && beforeSpaces >= 0x2E80 && unit >= 0x2E80)
            line.spaceAmongJapanese = true;
        previous = unit;
        if (!U16_IS_SURROGATE(unit)) {
            width += table[unit] & kWidthBits;
        } else {
            UChar32 c = 0;
            U16_NEXT(text.data(), i, text.size(), c);
            --i;
            width += static_cast<std::size_t>(classOf(static_cast<char32_t>(c)) & kWidthBits);
        }
        if (unit == u'\f') {
            line.formFeed = true;
        } else if (unit != u'\t' && unit != u'\v' && unit != u'\u3000') {
            // The running width includes blanks, the kept one stops at the last other character:
            // "a b" gives 3, "a " gives 1.
            line.width = width;  // trailing blanks do not count
        }
    }
    // The break is not consumed: end is its index in text, or text.size() when no break follows.
    line.end = i;
    return line;
}

bool isJapaneseFromBlock(char32_t c) { return (classOf(c) & kJapanese) != 0; }

bool isWordLetterOutsideAscii(char32_t c) { return (classOf(c) & kLetter) != 0; }

bool isWordCharacter(char32_t c) { return (classOf(c) & kWordCharacter) != 0; }

// Needs pos < text.size(): U16_NEXT reads the first unit without checking the bound.
char32_t codePointAt(std::u16string_view text, std::size_t pos) {
    UChar32 c = 0;
    U16_NEXT(text.data(), pos, text.size(), c);
    return static_cast<char32_t>(c);
}

// Needs end > 0, since U16_PREV steps back before it reads.
char32_t codePointBefore(std::u16string_view text, std::size_t end) {
    UChar32 c = 0;
    U16_PREV(text.data(), 0, end, c);
    return static_cast<char32_t>(c);
}

}  // namespace zunvelo
