#include "engine/reflow/paragraph_breaks.h"

#include "engine/output/display_width.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace zunvelo::engine {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v'; }

std::u16string_view trimmed(std::u16string_view line) {
    std::size_t begin = 0;
    while (begin < line.size() && (isBlank(line[begin]) || line[begin] == u'\u3000')) ++begin;
    std::size_t end = line.size();
    while (end > begin && (isBlank(line[end - 1]) || line[end - 1] == u'\u3000')) --end;
    return line.substr(begin, end - begin);
}

bool isOneOf(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

// Asked of the last characters of every line: switches, not searches of a list, their
// cases kept as lists.
// clang-format off
bool isClosing(char16_t c) {
    switch (c) {
    case u')': case u']': case u'"': case u'\'': case u'\u2019': case u'\u201D':
    case u'\u300D': case u'\u300F': case u'\uFF09': case u'\u3011': case u'\uFF3D':
    case u'\u3015':
        return true;
    default:
        return false;
    }
}
// clang-format on

// clang-format off
bool isSentenceFinal(char16_t c) {
    switch (c) {
    case u'.': case u'!': case u'?': case u'\u3002': case u'\uFF0E': case u'\uFF01':
    case u'\uFF1F':
        return true;
    default:
        return false;
    }
}
// clang-format on

// The line without its trailing blanks and closing brackets and quotes.
std::u16string_view withoutClosing(std::u16string_view line) {
    while (!line.empty() && (isBlank(line.back()) || line.back() == u'\u3000'))
        line.remove_suffix(1);
    while (!line.empty() && isClosing(line.back())) line.remove_suffix(1);
    return line;
}

// clang-format off
bool isBullet(char16_t c) {
    switch (c) {
    case u'\u2022': case u'\u30FB': case u'\u25CF': case u'\u25CB': case u'\u25A0':
    case u'\u25A1': case u'\u25C6': case u'\u25C7': case u'\u25AA': case u'\u2023':
    case u'\u25B8': case u'\u25BA': case u'\u203B':
        return true;
    default:
        return false;
    }
}
// clang-format on

bool isDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19'); }

// "•", "・", "①", "- ", "* ".
bool startsWithBullet(std::u16string_view line) {
    if (line.empty()) return false;
    const char16_t first = line.front();
    if (isBullet(first)) return true;
    if (first >= u'\u2460' && first <= u'\u2473') return true;  // circled numbers
    const bool spaced = line.size() >= 2 && (line[1] == u' ' || line[1] == u'\t');
    return (first == u'-' || first == u'*') && spaced;
}

// A character of a list item's number: a digit, a Latin letter or a katakana.
bool isListMarkCharacter(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= u'\u30A2' && c <= u'\u30F3');
}

// In brackets: "(3)", "(b)", "(iv)", "(IV)", "（ア）"; "(USA)" is no mark.
bool isBracketedListMark(std::u16string_view mark, bool numeric, bool lowerRoman, char16_t close) {
    const bool upperRoman =
        std::ranges::all_of(mark, [](char16_t c) { return c == u'I' || c == u'V' || c == u'X'; });
    const bool markLike =
        (numeric && mark.size() <= 2) || mark.size() == 1 || lowerRoman || upperRoman;
    return markLike && (close == u')' || close == u'\uFF09');
}

// "1. ", "12) ", "(3) ", "（ア）", "a) ", "iv. ".
bool startsWithListNumber(std::u16string_view line) {
    if (line.empty()) return false;
    const char16_t first = line.front();
    std::size_t pos = 0;
    const bool open = first == u'(' || first == u'\uFF08';
    if (open) ++pos;
    const std::size_t markBegin = pos;
    while (pos < line.size() && pos - markBegin < 4 && isListMarkCharacter(line[pos])) ++pos;
    const std::size_t markLength = pos - markBegin;
    if (markLength == 0 || pos >= line.size()) return false;
    const std::u16string_view mark = line.substr(markBegin, markLength);
    const bool numeric = std::ranges::all_of(mark, isDigit);
    const bool lowerRoman =
        std::ranges::all_of(mark, [](char16_t c) { return c == u'i' || c == u'v' || c == u'x'; });
    const bool lowerLetter = markLength == 1 && mark.front() >= u'a' && mark.front() <= u'z';
    const char16_t close = line[pos];
    if (open) return isBracketedListMark(mark, numeric, lowerRoman, close);
    if (numeric && markLength > 2) return false;  // a year, a quantity
    if (numeric && (close == u'\uFF09' || close == u'\uFF0E' || close == u'\u3001')) return true;
    // Capitals with a point are initials ("J. Smith"); "3.5" and "e.g." are no marks.
    if (!numeric && !lowerRoman && !lowerLetter) return false;
    if (close != u'.' && close != u')') return false;
    return pos + 1 < line.size() &&
           (line[pos + 1] == u' ' || line[pos + 1] == u'\t' || line[pos + 1] == u'\u3000');
}

// The width below which `share` of the counted lines fall.
std::size_t percentile(const std::vector<std::size_t>& histogram, std::size_t from,
                       std::size_t total, double share) {
    const auto wanted = static_cast<std::size_t>(share * static_cast<double>(total));
    std::size_t seen = 0;
    for (std::size_t width = from; width < histogram.size(); ++width) {
        seen += histogram[width];
        if (seen > wanted) return width;
    }
    return histogram.size() - 1;
}

}  // namespace

std::size_t ParagraphBreaks::indentWidth(std::u16string_view line) {
    std::size_t width = 0;
    for (const char16_t c : line) {
        if (c == u' ') {
            width += 1;
        } else if (c == u'\u3000') {
            width += 2;
        } else if (c == u'\t') {
            width += 4;
        } else if (c != u'\f' && c != u'\v') {
            break;
        }
    }
    return width;
}

bool ParagraphBreaks::endsClause(std::u16string_view line) {
    line = withoutClosing(line);
    return !line.empty() && isOneOf(line.back(), u":;\uFF1A\uFF1B");
}

bool ParagraphBreaks::endsSentence(std::u16string_view line) {
    line = withoutClosing(line);
    return !line.empty() && isSentenceFinal(line.back());
}

void ParagraphBreaks::learnLine(std::u16string_view line, std::size_t width) {
    // A line with any width is no blank one.
    if (width == 0 && trimmed(line).empty()) return;
    ++m_widths[std::min(width, kWidestCounted)];
    ++m_indents[std::min(indentWidth(line), kWidestCounted)];
}

void ParagraphBreaks::add(const ParagraphBreaks& other) {
    for (std::size_t width = 0; width <= kWidestCounted; ++width) {
        m_widths[width] += other.m_widths[width];
        m_indents[width] += other.m_indents[width];
    }
}

void ParagraphBreaks::settle() {
    std::size_t total = 0;
    for (const std::size_t count : m_widths) total += count;
    if (total == 0) return;
    // Most lines of running text are full; a high percentile is the full width even when
    // headings, captions and last lines make up a good part of the text.
    const std::size_t high = percentile(m_widths, 0, total, 0.9);
    // The full lines themselves: those above half of it. Their spread says how much a
    // full line may fall short of the full width by the letters it happens to hold.
    const std::size_t fullFrom = high / 2 + 1;
    std::size_t fullCount = 0;
    for (std::size_t width = fullFrom; width < m_widths.size(); ++width)
        fullCount += m_widths[width];
    if (fullCount == 0) return;
    const std::size_t median = percentile(m_widths, fullFrom, fullCount, 0.5);
    const std::size_t lowerQuartile = percentile(m_widths, fullFrom, fullCount, 0.25);
    m_fullWidth = median;
    const std::size_t spread = std::max<std::size_t>(median - lowerQuartile, 1);
    m_shortBelow = median > 2 * spread ? median - 2 * spread : 0;
    m_muchShorterBelow = median / 2;
    // The usual indent is that of the most lines.
    std::size_t best = 0;
    for (std::size_t width = 0; width < m_indents.size(); ++width)
        if (m_indents[width] > m_indents[best]) best = width;
    m_usualIndent = best;
}

bool ParagraphBreaks::isNumberedHeading(std::u16string_view line, std::size_t width) const {
    if (width >= m_shortBelow) return false;
    const std::u16string_view content = trimmed(line);
    std::size_t pos = 0;
    // "2", "1.11", "3.2.1." and the like, then a space and a capital or Japanese.
    while (
        pos < content.size() && pos < 12 &&
        (isDigit(content[pos]) || (pos > 0 && content[pos] == u'.' && isDigit(content[pos - 1]))))
        ++pos;
    if (pos == 0 || pos >= content.size() || content[pos] != u' ') return false;
    while (pos < content.size() && content[pos] == u' ') ++pos;
    if (pos >= content.size()) return false;
    const char32_t first = codePointAt(content, pos);
    return (u_isupper(static_cast<UChar32>(first)) || isJapaneseCharacter(first)) &&
           !endsSentence(content);
}

bool ParagraphBreaks::endsAfter(std::u16string_view line, std::size_t width,
                                bool endsSentence) const {
    if (m_fullWidth == 0) return false;
    if (width < m_muchShorterBelow) return true;
    return width < m_shortBelow && (endsSentence || isNumberedHeading(line, width));
}

bool ParagraphBreaks::startsAt(std::u16string_view line, std::size_t width,
                               std::u16string_view previous, bool previousEndsSentence) const {
    std::size_t begin = 0;
    while (begin < line.size() && (line[begin] == u'\f' || line[begin] == u'\v')) ++begin;
    if (begin < line.size() && line[begin] == u'\u3000') return true;
    const std::u16string_view content = trimmed(line);
    if (startsWithBullet(content)) return true;
    // "(2)" also numbers the items of a running sentence; an item of a list begins after
    // a line that ends a sentence or announces it.
    if (startsWithListNumber(content) && (previousEndsSentence || endsClause(previous)))
        return true;
    if (m_fullWidth == 0) return false;
    if (indentWidth(line) >= m_usualIndent + 2) return true;
    if (isNumberedHeading(line, width)) return true;
    // A heading that no rule takes: short, ending no sentence, after a sentence's end.
    return previousEndsSentence && width < m_muchShorterBelow && !content.empty() &&
           !endsSentence(content) && !endsClause(content) && content.back() != u',' &&
           content.back() != u'\u3001';
}

bool ParagraphBreaks::endsAtEmptyLines(std::size_t previousWidth, bool previousEndsSentence) const {
    // Extractors also leave empty lines where a page, a column or a block of another
    // script begins; a full line that ends no sentence goes on after them.
    if (m_fullWidth == 0) return true;
    return previousWidth < m_shortBelow || previousEndsSentence;
}

}  // namespace zunvelo::engine
