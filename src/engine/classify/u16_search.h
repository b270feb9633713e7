#pragma once
// Searching a compiled rule in UTF-16 text.

#include "engine/classify/rule_regex.h"
#include "engine/classify/search_too_complex.h"

#include <unicode/utf16.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace zunvelo::engine {

// What is left of the allowance of the search running on this thread (see U16Searcher).
// One counter per thread rather than a pointer in every iterator: the library copies
// iterators all the time, and one the size of a pointer copies best.
extern constinit thread_local std::ptrdiff_t s_searchStepsLeft;

// Counts one step of the running search; throws SearchTooComplex once its allowance is
// used up. Both iterators below count every move this way, so they belong inside
// U16Searcher's searches only.
[[noreturn]] void throwSearchTooComplex();
inline void takeStep() {
    if (--s_searchStepsLeft < 0) [[unlikely]]
        throwSearchTooComplex();
}

// Walks UTF-16 as code points for the regular-expression library. A surrogate that is
// not part of a pair stands for itself: a broken pair in a decoded file is then one more
// character instead of an exception that would abort the whole file.
class CodePointIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = UChar32;
    using difference_type = std::ptrdiff_t;
    using pointer = const UChar32*;
    using reference = UChar32;

    CodePointIterator() = default;
    CodePointIterator(const char16_t* position, const char16_t* begin, const char16_t* end)
        : m_position(position), m_begin(begin), m_end(end) {}

    UChar32 operator*() const {
        const char16_t unit = *m_position;
        if (U16_IS_LEAD(unit) && m_position + 1 != m_end && U16_IS_TRAIL(m_position[1])) {
            return U16_GET_SUPPLEMENTARY(unit, m_position[1]);
        }
        return unit;
    }
    CodePointIterator& operator++() {
        takeStep();
        const bool pair =
            U16_IS_LEAD(*m_position) && m_position + 1 != m_end && U16_IS_TRAIL(m_position[1]);
        m_position += pair ? 2 : 1;
        return *this;
    }
    CodePointIterator operator++(int) {
        CodePointIterator old = *this;
        ++*this;
        return old;
    }
    CodePointIterator& operator--() {
        takeStep();
        --m_position;
        if (U16_IS_TRAIL(*m_position) && m_position != m_begin && U16_IS_LEAD(m_position[-1])) {
            --m_position;
        }
        return *this;
    }
    CodePointIterator operator--(int) {
        CodePointIterator old = *this;
        --*this;
        return old;
    }
    friend bool operator==(const CodePointIterator& a, const CodePointIterator& b) {
        return a.m_position == b.m_position;
    }

    const char16_t* base() const { return m_position; }

private:
    const char16_t* m_position = nullptr;
    const char16_t* m_begin = nullptr;
    const char16_t* m_end = nullptr;
};

// Walks UTF-16 that holds no surrogate pair: each code unit is one code point. Being
// random-access lets the library search faster than through CodePointIterator, and a
// subject without pairs (nearly every line of a paper) needs nothing more.
class CodeUnitIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = UChar32;
    using difference_type = std::ptrdiff_t;
    using pointer = const UChar32*;
    using reference = UChar32;

    CodeUnitIterator() = default;
    explicit CodeUnitIterator(const char16_t* position) : m_position(position) {}

    UChar32 operator*() const { return *m_position; }
    UChar32 operator[](difference_type n) const { return m_position[n]; }
    CodeUnitIterator& operator++() {
        takeStep();
        ++m_position;
        return *this;
    }
    CodeUnitIterator operator++(int) {
        CodeUnitIterator old = *this;
        ++*this;
        return old;
    }
    CodeUnitIterator& operator--() {
        takeStep();
        --m_position;
        return *this;
    }
    CodeUnitIterator operator--(int) {
        CodeUnitIterator old = *this;
        --*this;
        return old;
    }
    // A jump costs the library no more than one step, and is counted as one.
    CodeUnitIterator& operator+=(difference_type n) {
        takeStep();
        m_position += n;
        return *this;
    }
    CodeUnitIterator& operator-=(difference_type n) {
        takeStep();
        m_position -= n;
        return *this;
    }
    friend CodeUnitIterator operator+(CodeUnitIterator it, difference_type n) { return it += n; }
    friend CodeUnitIterator operator+(difference_type n, CodeUnitIterator it) { return it += n; }
    friend CodeUnitIterator operator-(CodeUnitIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(CodeUnitIterator a, CodeUnitIterator b) {
        return a.m_position - b.m_position;
    }
    friend bool operator==(CodeUnitIterator a, CodeUnitIterator b) {
        return a.m_position == b.m_position;
    }
    friend auto operator<=>(CodeUnitIterator a, CodeUnitIterator b) {
        return a.m_position <=> b.m_position;
    }

    const char16_t* base() const { return m_position; }

private:
    const char16_t* m_position = nullptr;
};

// Whether the text holds a high surrogate followed by a low one.
bool hasSurrogatePair(std::u16string_view text);

// Whether the text holds the unit; faster than find() on long lines.
bool holdsUnit(std::u16string_view text, char16_t unit);

// What a search needs to know of its subject, found in one pass.
struct SubjectShape {
    bool hasPairs = false;           // hasSurrogatePair()
    bool hasLineSeparators = false;  // a character after which "^" matches
};
SubjectShape subjectShape(std::u16string_view text);

// One match as UTF-16 offsets into the subject.
struct MatchSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

// Searches with default match flags, the subject being the whole string given ("^" matches
// at its start). Keeps its match state between calls so that searching line after line
// allocates nothing. `hasPairs` must be hasSurrogatePair(subject); callers that search one
// text many times work it out once.
//
// Every search has an allowance of steps, one for each character the library moves over
// (forwards or back), and throws SearchTooComplex when it is used up, as it does when the
// library gives up by its own bound; any other failure is the library's
// std::runtime_error. A subject of n code units allows kStepsPerUnit * (n + 1) steps, plus
// n * n up to kQuadraticSteps, so that a pattern that reads on to the subject's end from
// each place it tries (".*?。" on a stretch without a full stop) still works on some
// thousands of characters. Searching thus takes time proportional to the text, whatever
// the pattern.
// Steps rather than the library's own bound (max_state_count, a number of states worked
// out for each call from the subject's length): one state that repeats a character or a
// set ("a{99999}", "[^z]*") walks any number of characters, so a bound on states leaves
// such patterns quadratic or cubic in time, while every character walked passes through
// our iterators.
class U16Searcher {
public:
    static constexpr std::ptrdiff_t kStepsPerUnit = 256;
    static constexpr std::ptrdiff_t kQuadraticSteps = std::ptrdiff_t{1} << 26;

    // The allowance of a subject of `units` code units.
    static std::ptrdiff_t stepAllowance(std::size_t units);

    // Whether the pattern matches anywhere in the subject; a search with an allowance of
    // its own. `onlyAtStart` lets the library try the subject's start alone: the caller
    // knows that no match can start anywhere else (see PatternFacts::startsAtLineStart).
    bool contains(const RuleRegex& regex, std::u16string_view subject, bool hasPairs,
                  bool onlyAtStart = false);
    bool contains(const RuleRegex& regex, std::u16string_view subject) {
        return contains(regex, subject, hasSurrogatePair(subject));
    }

    // The searches that go through one subject piece by piece (the sentences of an
    // element, each search starting where the last match ended) share one allowance:
    // allowStepsFor starts it for a subject of `units` code units, and find draws on it.
    void allowStepsFor(std::size_t units) { m_stepsLeft = stepAllowance(units); }
    std::optional<MatchSpan> find(const RuleRegex& regex, std::u16string_view subject,
                                  bool hasPairs);

    // What is left of the allowance after the last search (negative once used up).
    std::ptrdiff_t stepsLeft() const { return m_stepsLeft; }

private:
    boost::match_results<CodePointIterator> m_pairMatch;
    boost::match_results<CodeUnitIterator> m_unitMatch;
    std::ptrdiff_t m_stepsLeft = 0;
};

}  // namespace zunvelo::engine
