#pragma once
// Searching a compiled rule in UTF-16 text.

#include "engine/rule_regex.h"

#include <unicode/utf16.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace zunvelo {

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
        ++m_position;
        return *this;
    }
    CodeUnitIterator operator++(int) { return CodeUnitIterator(m_position++); }
    CodeUnitIterator& operator--() {
        --m_position;
        return *this;
    }
    CodeUnitIterator operator--(int) { return CodeUnitIterator(m_position--); }
    CodeUnitIterator& operator+=(difference_type n) {
        m_position += n;
        return *this;
    }
    CodeUnitIterator& operator-=(difference_type n) {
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

// One match as UTF-16 offsets into the subject.
struct MatchSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

// Searches with default match flags, the subject being the whole string given ("^" matches
// at its start). Keeps its match state between calls so that searching line after line
// allocates nothing. Throws the library's std::runtime_error when a search gives up.
// `hasPairs` must be hasSurrogatePair(subject); callers that search one text many times
// work it out once.
class U16Searcher {
public:
    bool contains(const RuleRegex& regex, std::u16string_view subject, bool hasPairs);
    bool contains(const RuleRegex& regex, std::u16string_view subject) {
        return contains(regex, subject, hasSurrogatePair(subject));
    }
    std::optional<MatchSpan> find(const RuleRegex& regex, std::u16string_view subject,
                                  bool hasPairs);
    std::optional<MatchSpan> find(const RuleRegex& regex, std::u16string_view subject) {
        return find(regex, subject, hasSurrogatePair(subject));
    }

private:
    boost::match_results<CodePointIterator> m_pairMatch;
    boost::match_results<CodeUnitIterator> m_unitMatch;
};

}  // namespace zunvelo
