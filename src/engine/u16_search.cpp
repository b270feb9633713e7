/*
 * Runs a compiled rule over UTF-16 text by one of two paths, chosen by `hasPairs`. A subject with
 * a surrogate pair is walked as code points, any other as plain code units, which are
 * random-access and quicker to search. Each path keeps its own match state, and both report
 * offsets in UTF-16 units.
 */
#include "engine/u16_search.h"

namespace zunvelo {

namespace {

template <class Iterator>
struct Range {
    Iterator first;
    Iterator last;
};

// Both iterators carry the subject's bounds, so that a step or a read at either edge never looks
// for the other half of a pair outside it.
Range<CodePointIterator> pointRange(std::u16string_view subject) {
    const char16_t* begin = subject.data();
    const char16_t* end = begin + subject.size();
    return {CodePointIterator(begin, begin, end), CodePointIterator(end, begin, end)};
}

// Only for a subject without pairs: here "." would match half of one.
Range<CodeUnitIterator> unitRange(std::u16string_view subject) {
    return {CodeUnitIterator(subject.data()), CodeUnitIterator(subject.data() + subject.size())};
}

// Call only after a successful search of this same subject. The offsets count code units, not
// characters: an "a" found right after one surrogate pair gives begin 2 and end 3.
template <class Iterator>
std::optional<MatchSpan> spanOf(const boost::match_results<Iterator>& match,
                                std::u16string_view subject) {
    const char16_t* begin = subject.data();
    return MatchSpan{static_cast<std::size_t>(match[0].first.base() - begin),
                     static_cast<std::size_t>(match[0].second.base() - begin)};
}

}  // namespace

bool hasSurrogatePair(std::u16string_view text) {
    // Most texts hold no surrogate at all: look for one with a loop the compiler can
    // vectorise, and check for a pair only where one turns up.
    bool anyHigh = false;
    for (const char16_t unit : text) anyHigh |= U16_IS_LEAD(unit);
    if (!anyHigh) return false;
    // A high surrogate alone is no pair, so a text that holds only broken ones still takes the
    // code unit path.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (U16_IS_LEAD(text[i]) && U16_IS_TRAIL(text[i + 1])) return true;
    }
    return false;
}

bool U16Searcher::contains(const RuleRegex& regex, std::u16string_view subject, bool hasPairs) {
    // Asking only whether there is a match, as the library's own yes/no search does.
    const auto flags = boost::match_default | boost::match_any;
    // With match_any the library may stop at any match, so the saved state tells nothing reliable
    // about where the leftmost one lies; use find() for that.
    if (hasPairs) {
        const auto range = pointRange(subject);
        return boost::regex_search(range.first, range.last, m_pairMatch, regex, flags);
    }
    const auto range = unitRange(subject);
    return boost::regex_search(range.first, range.last, m_unitMatch, regex, flags);
}

std::optional<MatchSpan> U16Searcher::find(const RuleRegex& regex, std::u16string_view subject,
                                           bool hasPairs) {
    if (hasPairs) {
        const auto range = pointRange(subject);
        if (!boost::regex_search(range.first, range.last, m_pairMatch, regex,
                                 boost::match_default)) {
            return std::nullopt;
        }
        return spanOf(m_pairMatch, subject);
    }
    const auto range = unitRange(subject);
    if (!boost::regex_search(range.first, range.last, m_unitMatch, regex, boost::match_default)) {
        return std::nullopt;
    }
    // The match state points into the subject, so it is turned into offsets before returning.
    return spanOf(m_unitMatch, subject);
}

}  // namespace zunvelo
