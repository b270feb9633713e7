#include "engine/classify/u16_search.h"

#include <algorithm>
#include <cstdint>

namespace zunvelo::engine {

namespace {

template <class Iterator>
struct Range {
    Iterator first;
    Iterator last;
};

Range<CodePointIterator> pointRange(std::u16string_view subject) {
    const char16_t* begin = subject.data();
    const char16_t* end = begin + subject.size();
    return {CodePointIterator(begin, begin, end), CodePointIterator(end, begin, end)};
}

Range<CodeUnitIterator> unitRange(std::u16string_view subject) {
    return {CodeUnitIterator(subject.data()), CodeUnitIterator(subject.data() + subject.size())};
}

template <class Iterator>
std::optional<MatchSpan> spanOf(const boost::match_results<Iterator>& match,
                                std::u16string_view subject) {
    const char16_t* begin = subject.data();
    return MatchSpan{static_cast<std::size_t>(match[0].first.base() - begin),
                     static_cast<std::size_t>(match[0].second.base() - begin)};
}

// The library's search drawing on `stepsLeft`, with the library's own giving up (too many
// states tried, or no more room to backtrack) reported as SearchTooComplex like ours.
template <class Iterator>
bool search(Iterator first, Iterator last, boost::match_results<Iterator>& match,
            const RuleRegex& regex, boost::match_flag_type flags, std::ptrdiff_t& stepsLeft) {
    s_searchStepsLeft = stepsLeft;
    try {
        const bool found = boost::regex_search(first, last, match, regex, flags);
        stepsLeft = s_searchStepsLeft;
        return found;
    } catch (const boost::regex_error& error) {
        stepsLeft = s_searchStepsLeft;
        if (error.code() == boost::regex_constants::error_complexity ||
            error.code() == boost::regex_constants::error_stack) {
            throw SearchTooComplex();
        }
        throw;
    } catch (...) {
        stepsLeft = s_searchStepsLeft;
        throw;
    }
}

}  // namespace

constinit thread_local std::ptrdiff_t s_searchStepsLeft = 0;

void throwSearchTooComplex() { throw SearchTooComplex(); }

std::ptrdiff_t U16Searcher::stepAllowance(std::size_t units) {
    // Texts held in memory are far below the sizes at which these products overflow.
    const auto n = static_cast<std::ptrdiff_t>(units);
    const std::ptrdiff_t quadratic =
        n < kQuadraticSteps / std::max<std::ptrdiff_t>(n, 1) ? n * n : kQuadraticSteps;
    return kStepsPerUnit * (n + 1) + quadratic;
}

namespace {

// The OR of bits(unit) over the text. Blocks of a fixed length, kept in one lane each and
// read to the end by a last block that may overlap the one before: the compiler turns
// such loops into vector instructions at any optimisation level, where it leaves a loop
// of unknown length as it is.
template <class Bits>
std::uint16_t orOfUnits(std::u16string_view text, Bits bits) {
    constexpr std::size_t kBlock = 8;
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    if (size < kBlock) {
        std::uint16_t all = 0;
        for (std::size_t i = 0; i < size; ++i) all |= bits(units[i]);
        return all;
    }
    std::uint16_t lanes[kBlock] = {};
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        for (std::size_t j = 0; j < kBlock; ++j) lanes[j] |= bits(units[i + j]);
    }
    if (i < size) {
        for (std::size_t j = 0; j < kBlock; ++j) lanes[j] |= bits(units[size - kBlock + j]);
    }
    std::uint16_t all = 0;
    for (const std::uint16_t lane : lanes) all |= lane;
    return all;
}

// One bit for a high surrogate, one for a line separator (the library's own list: LF, CR,
// FF, NEL, U+2028, U+2029), in 16-bit arithmetic.
constexpr std::uint16_t kHighBit = 1;
constexpr std::uint16_t kSeparatorBit = 2;
std::uint16_t shapeBits(char16_t unit) {
    const std::uint16_t high = (unit & 0xFC00) == 0xD800;
    const std::uint16_t separator =
        (static_cast<std::uint16_t>(unit - u'\n') <= 3 && unit != 0x0B) | (unit == 0x85) |
        ((unit & 0xFFFE) == 0x2028);
    return static_cast<std::uint16_t>(high | separator << 1);
}

}  // namespace

bool hasSurrogatePair(std::u16string_view text) {
    // Most texts hold no surrogate at all: look for one in vector instructions, and check
    // for a pair only where one turns up.
    if ((orOfUnits(text, shapeBits) & kHighBit) == 0) return false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (U16_IS_LEAD(text[i]) && U16_IS_TRAIL(text[i + 1])) return true;
    }
    return false;
}

bool holdsUnit(std::u16string_view text, char16_t unit) {
    return orOfUnits(text, [unit](char16_t c) { return static_cast<std::uint16_t>(c == unit); }) !=
           0;
}

SubjectShape subjectShape(std::u16string_view text) {
    const std::uint16_t bits = orOfUnits(text, shapeBits);
    return {(bits & kHighBit) != 0 && hasSurrogatePair(text), (bits & kSeparatorBit) != 0};
}

bool U16Searcher::contains(const RuleRegex& regex, std::u16string_view subject, bool hasPairs,
                           bool onlyAtStart) {
    allowStepsFor(subject.size());
    // Asking only whether there is a match, as the library's own yes/no search does.
    auto flags = boost::match_default | boost::match_any;
    // Only over code units: the library takes some characters beyond the Basic
    // Multilingual Plane for line separators too (it compares their low 16 bits).
    if (onlyAtStart && !hasPairs) flags |= boost::match_continuous;
    if (hasPairs) {
        const auto range = pointRange(subject);
        return search(range.first, range.last, m_pairMatch, regex, flags, m_stepsLeft);
    }
    const auto range = unitRange(subject);
    return search(range.first, range.last, m_unitMatch, regex, flags, m_stepsLeft);
}

std::optional<MatchSpan> U16Searcher::find(const RuleRegex& regex, std::u16string_view subject,
                                           bool hasPairs) {
    if (hasPairs) {
        const auto range = pointRange(subject);
        if (!search(range.first, range.last, m_pairMatch, regex, boost::match_default,
                    m_stepsLeft)) {
            return std::nullopt;
        }
        return spanOf(m_pairMatch, subject);
    }
    const auto range = unitRange(subject);
    if (!search(range.first, range.last, m_unitMatch, regex, boost::match_default, m_stepsLeft)) {
        return std::nullopt;
    }
    return spanOf(m_unitMatch, subject);
}

}  // namespace zunvelo::engine
