#include "engine/u16_search.h"

namespace zunvelo {

namespace {

struct Range {
    CodePointIterator first;
    CodePointIterator last;
};

Range rangeOf(std::u16string_view subject) {
    const char16_t* begin = subject.data();
    const char16_t* end = begin + subject.size();
    return {CodePointIterator(begin, begin, end), CodePointIterator(end, begin, end)};
}

}  // namespace

bool U16Searcher::contains(const boost::u32regex& regex, std::u16string_view subject) {
    const Range range = rangeOf(subject);
    // Asking only whether there is a match, as the library's own yes/no search does.
    return boost::regex_search(range.first, range.last, m_match, regex,
                               boost::match_default | boost::match_any);
}

std::optional<MatchSpan> U16Searcher::find(const boost::u32regex& regex,
                                           std::u16string_view subject) {
    const Range range = rangeOf(subject);
    if (!boost::regex_search(range.first, range.last, m_match, regex, boost::match_default)) {
        return std::nullopt;
    }
    const char16_t* begin = subject.data();
    return MatchSpan{static_cast<std::size_t>(m_match[0].first.base() - begin),
                     static_cast<std::size_t>(m_match[0].second.base() - begin)};
}

}  // namespace zunvelo
