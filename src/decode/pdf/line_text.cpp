/*
 * Tells what a line of UTF-16 text is from its characters alone, keeping no state between calls,
 * so the tests can run in any order. The page sequence code builds on them: furnitureKey and
 * isPageNumberLine help to pick out running heads and feet, and endsSentence helps to decide where
 * a paragraph starts. Captions and page numbers accept full-width digits through isDigit, while
 * section numbers take ASCII digits only. Views handed back point into the caller's text, which
 * must outlive them. appendExpanded works the other way and builds such text from code points.
 */
#include "decode/pdf/line_text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zunvelo::decode {
namespace {

bool isDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }

// Strips ASCII and ideographic spaces only; tabs and no-break spaces stay.
std::u16string_view trimmed(std::u16string_view line) {
    while (!line.empty() && (line.front() == u' ' || line.front() == u'\u3000'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\u3000'))
        line.remove_suffix(1);
    return line;
}

// Checks the letters and the length, not the order or the case: "iix" passes.
bool isRomanNumeral(std::u16string_view word) {
    if (word.empty() || word.size() > 6) return false;
    return std::ranges::all_of(word, [](char16_t c) {
        return std::u16string_view(u"ivxlcdmIVXLCDM").find(c) != std::u16string_view::npos;
    });
}

// "IV", "iii." or "II:" as a caption's number: a word of numeral letters in one case, so
// that the word after "Table" in "Table captions are…" is no number.
bool isCaptionNumeral(std::u16string_view rest) {
    // With no space, dot or colon, find_first_of gives npos and substr takes the whole rest.
    std::u16string_view word = rest.substr(0, rest.find_first_of(u" .:"));
    if (!isRomanNumeral(word)) return false;
    const bool upper = std::ranges::all_of(word, [](char16_t c) { return c >= u'A' && c <= u'Z'; });
    // Lower case takes i, v and x alone, so "mild" and "did", though made of numeral letters, are
    // no numbers.
    const bool lower =
        std::ranges::all_of(word, [](char16_t c) { return c == u'i' || c == u'v' || c == u'x'; });
    return upper || lower;
}

}  // namespace

bool endsSentence(std::u16string_view line) {
    line = trimmed(line);
    // Closing quotes and brackets may follow the stop: "(Done.)" is cut to "(Done." before its
    // last character is tested.
    while (!line.empty() &&
           std::u16string_view(u"\"')]”’）」』").find(line.back()) != std::u16string_view::npos)
        line.remove_suffix(1);
    return !line.empty() &&
           std::u16string_view(u".!?:;。．！？：").find(line.back()) != std::u16string_view::npos;
}

std::u16string_view lastCell(std::u16string_view line) {
    // Without the trim, a trailing space would give an empty cell; now only a blank line does.
    line = trimmed(line);
    const std::size_t space = line.rfind(u' ');
    return space == std::u16string_view::npos ? line : line.substr(space + 1);
}

bool isEquationNumber(std::u16string_view cell) {
    // At least three characters leave one between the brackets, so front() below has something to
    // read.
    if (cell.size() < 3 || cell.size() > 8 || cell.front() != u'(' || cell.back() != u')')
        return false;
    cell = cell.substr(1, cell.size() - 2);
    if (!isDigit(cell.front())) return false;
    return std::ranges::all_of(cell, [](char16_t c) {
        return isDigit(c) || c == u'.' || c == u'-' || (c >= u'a' && c <= u'z');
    });
}

// One sign is enough. 0xD835 is the high surrogate that begins the mathematical alphanumeric
// letters, U+1D400 to U+1D7FF.
bool hasMathSign(std::u16string_view line) {
    return std::ranges::any_of(line, [](char16_t c) {
        return std::u16string_view(u"=<>+×÷±∑∏∫√∞≤≥≠≈∈∉⊂⊆∪∩∂∇→←⇒⇔·").find(c) !=
                   std::u16string_view::npos ||
               (c >= 0x0391 && c <= 0x03C9) || (c >= 0x2200 && c <= 0x22FF) ||
               (c >= 0xD835 && c <= 0xD835);
    });
}

namespace {

bool isSectionDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the first level of a section number ends: "A" of "A.1" (a numbered part of an
// appendix), "IV" of "IV.", "12" of "12.3"; none when the line starts with no number.
std::optional<std::size_t> firstLevelEnd(std::u16string_view line) {
    if (line.empty()) return std::nullopt;
    if (line[0] >= u'A' && line[0] <= u'Z' && line.size() > 2 && line[1] == u'.' &&
        isSectionDigit(line[2]))
        return 1;
    constexpr std::u16string_view kRoman = u"IVX";
    std::size_t at = 0;
    if (kRoman.find(line[0]) != std::u16string_view::npos) {
        while (at < line.size() && kRoman.find(line[at]) != std::u16string_view::npos) ++at;
        if (at >= line.size() || line[at] != u'.') return std::nullopt;
        return at;
    }
    while (at < line.size() && at < 3 && isSectionDigit(line[at])) ++at;
    if (at == 0) return std::nullopt;
    return at;
}

}  // namespace

bool startsWithSectionNumber(std::u16string_view line) {
    const auto digit = isSectionDigit;
    const std::optional<std::size_t> first = firstLevelEnd(line);
    if (!first) return false;
    // In "2.1 Methods" the first level ends at 1, the loop moves to 3, and the space and "M" there
    // make it a heading's number. "2019 was" stops after three digits, on the 9, and fails.
    std::size_t at = *first;
    // Further levels: ".1", ".12".
    while (at + 1 < line.size() && line[at] == u'.' && digit(line[at + 1])) {
        ++at;
        while (at < line.size() && digit(line[at])) ++at;
    }
    if (at < line.size() && line[at] == u'.') ++at;
    return at + 1 < line.size() && line[at] == u' ' && line[at + 1] != u' ';
}

bool startsWithNoteMark(std::u16string_view line) {
    line = trimmed(line);
    if (line.empty()) return false;
    const char16_t first = line.front();
    if (std::u16string_view(u"*†‡§¶‖#※").find(first) != std::u16string_view::npos) return true;
    if (line.starts_with(u"注")) return true;
    if (first == u'(' && line.size() > 2 && isDigit(line[1])) return true;
    if (first >= u'¹' && first <= u'⁹') return true;
    if (first == u'²' || first == u'³' || first == u'¹') return true;
    if (!isDigit(first)) return false;
    // Digits alone, such as "12", are no mark: something must follow them.
    std::size_t digits = 0;
    while (digits < line.size() && isDigit(line[digits])) ++digits;
    // "1 Text" or "1Text": a mark; "2019." or "3.5 mm" is not.
    return digits <= 3 && digits < line.size() && line[digits] != u'.' && line[digits] != u',' &&
           !isDigit(line[digits]);
}

platform::PageRole captionRole(std::u16string_view line) {
    line = trimmed(line);
    struct Label {
        std::u16string_view text;
        platform::PageRole role;
    };
    // The size must match the rows: a spare entry would have an empty text, which every line
    // starts with.
    constexpr std::array<Label, 10> kLabels{{
        {u"Figure", platform::PageRole::FigureCaption},
        {u"FIGURE", platform::PageRole::FigureCaption},
        {u"Fig.", platform::PageRole::FigureCaption},
        {u"Fig", platform::PageRole::FigureCaption},
        {u"FIG.", platform::PageRole::FigureCaption},
        {u"図", platform::PageRole::FigureCaption},
        {u"Table", platform::PageRole::TableCaption},
        {u"TABLE", platform::PageRole::TableCaption},
        {u"Tab.", platform::PageRole::TableCaption},
        {u"表", platform::PageRole::TableCaption},
    }};
    for (const Label& label : kLabels) {
        if (!line.starts_with(label.text)) continue;
        std::u16string_view rest = line.substr(label.text.size());
        while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\u00A0'))
            rest.remove_prefix(1);
        // A label without a number does not end the search; the later labels are still tried.
        if (!rest.empty() && (isDigit(rest.front()) || isCaptionNumeral(rest))) return label.role;
    }
    return platform::PageRole::Body;
}

bool isPageNumberLine(std::u16string_view line) {
    line = trimmed(line);
    if (line.empty() || line.size() > 16) return false;
    std::u16string rest;
    // Separators go first, so "12 / 30" becomes "1230" and "p. 4" becomes "p.4", which the words
    // below can match.
    for (const char16_t c : line)
        if (c != u' ' && c != u'-' && c != u'–' && c != u'—' && c != u'/' && c != u'|') rest += c;
    for (const std::u16string_view word : {u"Page", u"page", u"PAGE", u"p.", u"of"}) {
        const std::size_t at = rest.find(word);
        if (at != std::u16string::npos) rest.erase(at, word.size());
    }
    // all_of is true for an empty string, so without this a lone dash or "Page" would pass.
    if (rest.empty()) return false;
    return std::ranges::all_of(rest, isDigit) || isRomanNumeral(rest);
}

// "Results 17" gives "results". A bare page number gives an empty key, which markFurniture does
// not count as coming back; isPageNumberLine catches it there.
std::u16string furnitureKey(std::u16string_view line) {
    std::u16string key;
    for (char16_t c : line) {
        if (isDigit(c) || c == u' ' || c == u'\u3000') continue;
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        key += c;
    }
    return key;
}

void appendExpanded(std::u16string& text, char32_t c) {
    constexpr std::array<std::u16string_view, 7> kLigatures{u"ff",  u"fi", u"fl", u"ffi",
                                                            u"ffl", u"st", u"st"};
    if (c >= 0xFB00 && c <= 0xFB06) {
        // The table follows code point order: U+FB03 is entry 3, "ffi".
        text += kLigatures[c - 0xFB00];
    } else if (c >= 0x10000 && c <= 0x10FFFF) {
        // Makes a surrogate pair: U+1D465 less 0x10000 is 0xD465, whose upper bits give 0xD835 and
        // lower ten 0xDC65.
        c -= 0x10000;
        text += char16_t(0xD800 + (c >> 10));
        text += char16_t(0xDC00 + (c & 0x3FF));
    } else if (c < 0xD800 || (c > 0xDFFF && c < 0x10000)) {
        // Lone surrogates and values past 0x10FFFF match no branch and append nothing.
        text += char16_t(c);
    }
}

}  // namespace zunvelo::decode
