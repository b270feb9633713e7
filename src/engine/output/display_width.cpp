#include "engine/output/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <vector>

namespace zunvelo::engine {

namespace {

enum : std::uint8_t {
    kWidthBits = 3,
    kJapanese = 4,
    kLetter = 8,          // alphabetic and not Japanese
    kWordCharacter = 16,  // a letter, a digit or a combining mark, and not Japanese
    // A unit that measureLine() must look at more closely: blanks, breaks, separators
    // and the lead of a surrogate pair. All others only add their width.
    kUnusual = 32,
};

bool isUnusualUnit(char32_t c) {
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'\f' || c == u'\t' || c == u'\v' ||
           c == u'\u3000' || c == 0x85 || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c < 0xDC00);
}

// From the character's general category and East Asian width.
std::uint8_t classify(char32_t c, int type, int eastAsian) {
    std::uint8_t bits = 1;
    const bool wide = eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH;
    if (c < 0x20 || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
        type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
        bits = 0;
    else if (wide)
        bits = 2;
    const bool japanese = c >= 0x2E80 && (wide || (c >= 0xFF61 && c <= 0xFF9F));
    if (japanese) return bits | kJapanese;
    // As u_isalpha() and u_isalnum() tell: letters, and letters or decimal digits.
    const bool letter = (U_MASK(type) & U_GC_L_MASK) != 0;
    if (letter) bits |= kLetter;
    if (letter || type == U_DECIMAL_DIGIT_NUMBER || type == U_NON_SPACING_MARK)
        bits |= kWordCharacter;
    return bits;
}

std::uint8_t classify(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return classify(c, u_charType(u), u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH));
}

// Every line of a text asks these for each of its characters: the Basic Multilingual
// Plane is looked up once, in a table, instead of in the property tries each time.
const std::vector<std::uint8_t>& planeTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bits(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u)
            bits[u] = static_cast<std::uint8_t>(classify(u) | (isUnusualUnit(u) ? kUnusual : 0));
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
        --i;
        width += static_cast<std::size_t>(classOf(static_cast<char32_t>(c)) & kWidthBits);
    }
    return width;
}

namespace {

struct Widths {
    std::size_t all = 0;
    std::size_t toLastInk = 0;  // without trailing blanks
};

// The unit at `i` that stopped a run of plain units, neither CR nor LF: a run of spaces, a
// surrogate pair or a control. Gives where the next unit starts.
std::size_t measureUnusual(std::u16string_view text, std::size_t from, std::size_t i,
                           std::uint8_t bits, LineMeasure& line, Widths& widths) {
    const std::size_t size = text.size();
    const char16_t unit = text[i];
    if (unit == u' ') {
        // A run of spaces: between two units of the Japanese blocks, it may stand
        // between Japanese characters.
        std::size_t end = i + 1;
        while (end < size && text[end] == u' ') ++end;
        if (i > from && text[i - 1] >= 0x2E80 && end < size && text[end] >= 0x2E80)
            line.spaceAmongJapanese = true;
        widths.all += end - i;
        return end;
    }
    if (U16_IS_LEAD(unit) && i + 1 < size && U16_IS_TRAIL(text[i + 1])) {
        line.hasPairs = true;
        widths.all +=
            classOf(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, text[i + 1]))) & kWidthBits;
        widths.toLastInk = widths.all;
        return i + 2;
    }
    widths.all += bits & kWidthBits;
    if (unit == u'\f') {
        line.formFeed = true;
        line.hasLineSeparators = true;
    } else if (unit != u'\t' && unit != u'\v' && unit != u'\u3000') {
        line.hasLineSeparators |= unit == 0x85 || unit == 0x2028 || unit == 0x2029;
        widths.toLastInk = widths.all;  // trailing blanks do not count
    }
    return i + 1;
}

}  // namespace

LineMeasure measureLine(std::u16string_view text, std::size_t from) {
    const std::uint8_t* table = planeTable().data();
    LineMeasure line;
    Widths widths;
    std::size_t i = from;
    const std::size_t size = text.size();
    const char16_t* units = text.data();
    while (i < size) {
        // Nearly every unit of a line only adds its width: a loop of its own for them.
        const std::size_t runBegin = i;
        std::uint8_t bits = table[units[i]];
        while ((bits & kUnusual) == 0) {
            widths.all += bits & kWidthBits;
            if (++i == size) break;
            bits = table[units[i]];
        }
        if (i != runBegin) widths.toLastInk = widths.all;
        if (i == size) break;
        if (units[i] == u'\r' || units[i] == u'\n') break;
        i = measureUnusual(text, from, i, bits, line, widths);
    }
    line.end = i;
    line.width = widths.toLastInk;
    return line;
}

bool isJapaneseFromBlock(char32_t c) { return (classOf(c) & kJapanese) != 0; }

bool isWordLetterOutsideAscii(char32_t c) { return (classOf(c) & kLetter) != 0; }

bool isWordCharacter(char32_t c) { return (classOf(c) & kWordCharacter) != 0; }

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

}  // namespace zunvelo::engine
