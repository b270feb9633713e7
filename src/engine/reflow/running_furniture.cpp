#include "engine/reflow/running_furniture.h"

#include "engine/output/display_width.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

namespace zunvelo::engine {

namespace {

// Lines wider than this are no furniture: running headers are one short line.
constexpr std::size_t kWidestCandidate = 160;

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == u'\u3000';
}

bool isDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19'); }

bool isDash(char16_t c) {
    return c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u2212' || c == u'\u2015' ||
           c == u'\uFF0D';
}

std::u16string_view trimmed(std::u16string_view line) {
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    return line;
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A hash of the line with its digits as '#' and its blanks as one space between words:
// "12 Journal" and "13  Journal" are the same running header.
std::uint64_t keyOf(std::u16string_view line) {
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&](char16_t c) { hash = (hash ^ c) * 1099511628211ULL; };
    bool space = false;
    bool any = false;
    for (const char16_t c : line) {
        if (isSpace(c)) {
            space = true;
            continue;
        }
        if (space && any) add(u' ');
        space = false;
        any = true;
        add(isDigit(c) ? u'#' : c);
    }
    return hash;
}

}  // namespace

bool RunningFurniture::isPageNumber(std::u16string_view line) {
    return pageNumberOf(line).has_value();
}

std::optional<unsigned> RunningFurniture::pageNumberOf(std::u16string_view line) {
    line = trimmed(line);
    if (startsWithIgnoringCase(line, u"page ")) line = trimmed(line.substr(5));
    while (!line.empty() && (isDash(line.front()) || isSpace(line.front()))) line.remove_prefix(1);
    while (!line.empty() && (isDash(line.back()) || isSpace(line.back()))) line.remove_suffix(1);
    std::size_t digits = 0;
    unsigned number = 0;
    for (; digits < line.size() && isDigit(line[digits]); ++digits)
        number = number * 10 +
                 (line[digits] >= u'\uFF10' ? line[digits] - u'\uFF10' : line[digits] - u'0');
    if (digits == 0 || digits > 4) return std::nullopt;
    if (digits == line.size()) return number;
    // "12 / 30", "12/30"
    std::u16string_view rest = trimmed(line.substr(digits));
    if (rest.empty() || rest.front() != u'/') return std::nullopt;
    rest = trimmed(rest.substr(1));
    if (rest.empty() || rest.size() > 4 || !std::ranges::all_of(rest, isDigit)) return std::nullopt;
    return number;
}

void RunningFurniture::consider(const Pending& pending, bool bottom) {
    const std::size_t width = pending.width;
    const bool edge = pending.top || bottom;
    // Once a text has pages, only the lines at their top and foot can be furniture.
    if (width > kWidestCandidate || (!edge && m_page > 0)) return;
    const std::optional<unsigned> number = pageNumberOf(pending.text);
    const bool pageNumber = number.has_value();
    // A line inside a page is only furniture as a page number; the others need not be
    // remembered.
    if (!edge && !pageNumber) return;
    Candidate candidate;
    candidate.line = pending.line;
    candidate.number = number.value_or(0);
    candidate.key = keyOf(pending.text);
    candidate.page = m_page;
    candidate.top = pending.top;
    candidate.bottom = bottom;
    candidate.pageNumber = pageNumber;
    m_candidates.push_back(candidate);
}

void RunningFurniture::endPage() {
    // The page's last lines are its foot.
    for (std::size_t i = 0; i < m_waiting; ++i) consider(m_last[i], true);
    m_waiting = 0;
}

void RunningFurniture::startPage() {
    if (m_linesOnPage == 0) return;  // pages without lines change nothing
    endPage();
    ++m_page;
    m_linesOnPage = 0;
}

void RunningFurniture::learnLine(std::size_t lineIndex, std::u16string_view line,
                                 std::size_t width) {
    line = trimmed(line);
    if (line.empty()) return;
    const Pending pending{lineIndex, line, width, m_linesOnPage < kEdgeLines};
    ++m_linesOnPage;
    // The last lines wait until it is known whether the page ends with them.
    if (m_waiting == kEdgeLines) {
        consider(m_last[0], false);
        for (std::size_t i = 1; i < kEdgeLines; ++i) m_last[i - 1] = m_last[i];
        --m_waiting;
    }
    m_last[m_waiting++] = pending;
}

void RunningFurniture::settle() {
    endPage();
    if (m_page == 0) {
        markCountingPageNumbers();
        return;
    }
    struct Seen {
        std::size_t edgePages = 0;
        std::size_t lastEdgePage = static_cast<std::size_t>(-1);
    };
    std::unordered_map<std::uint64_t, Seen> seen;
    for (const Candidate& candidate : m_candidates) {
        Seen& key = seen[candidate.key];
        if ((candidate.top || candidate.bottom) && key.lastEdgePage != candidate.page) {
            ++key.edgePages;
            key.lastEdgePage = candidate.page;
        }
    }
    for (Candidate& candidate : m_candidates) {
        const bool edge = candidate.top || candidate.bottom;
        if (edge && (candidate.pageNumber || seen[candidate.key].edgePages >= 2))
            candidate.kind = candidate.top ? ElementKind::Header : ElementKind::Footer;
    }
}

// A text without page breaks shows its pages only by their numbers: bare numbers that
// count up one by one, each some lines after the one before. A short line that merely
// comes back ("Note", "す。") is running text there, and so is a lone number.
void RunningFurniture::markCountingPageNumbers() {
    constexpr std::size_t kRunLength = 3;
    constexpr std::size_t kLinesBetween = 5;
    std::vector<Candidate*> numbers;
    for (Candidate& candidate : m_candidates)
        if (candidate.pageNumber) numbers.push_back(&candidate);
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= numbers.size(); ++i) {
        const bool goesOn = i < numbers.size() &&
                            numbers[i]->number == numbers[i - 1]->number + 1 &&
                            numbers[i]->line >= numbers[i - 1]->line + kLinesBetween;
        if (goesOn) continue;
        if (i - runStart >= kRunLength)
            for (std::size_t k = runStart; k < i; ++k) numbers[k]->kind = ElementKind::Footer;
        runStart = i;
    }
}

std::size_t RunningFurniture::firstAtOrAfter(std::size_t lineIndex) const {
    const auto found = std::ranges::lower_bound(m_candidates, lineIndex, {}, &Candidate::line);
    return static_cast<std::size_t>(found - m_candidates.begin());
}

std::optional<ElementKind> RunningFurniture::kindOf(std::size_t lineIndex, std::size_t& at) const {
    while (at < m_candidates.size() && m_candidates[at].line < lineIndex) ++at;
    if (at < m_candidates.size() && m_candidates[at].line == lineIndex)
        return m_candidates[at].kind;
    return std::nullopt;
}

}  // namespace zunvelo::engine
