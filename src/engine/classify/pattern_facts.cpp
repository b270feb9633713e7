#include "engine/classify/pattern_facts.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

namespace zunvelo {

namespace {

// Sets of code units kept sorted and unique, so union and intersection are merges.
using UnitSet = std::u16string;

UnitSet unionOf(const UnitSet& a, const UnitSet& b) {
    UnitSet out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

UnitSet intersectionOf(const UnitSet& a, const UnitSet& b) {
    UnitSet out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What a piece of the pattern (an atom, a sequence, alternatives) tells.
struct Piece {
    UnitSet required;
    bool startsAtLineStart = false;
};

// A recursive-descent reading of the pattern that gives up (nullopt) on anything it does
// not fully understand: a wrong "required" character would make a rule miss lines.
class PatternReading {
public:
    explicit PatternReading(std::u16string_view pattern) : m_pattern(pattern) {}

    std::optional<Piece> whole() {
        auto piece = alternatives();
        if (!piece || m_pos != m_pattern.size()) return std::nullopt;
        return piece;
    }

private:
    bool atEnd() const { return m_pos >= m_pattern.size(); }
    char16_t peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_pattern.size() ? m_pattern[m_pos + ahead] : u'\0';
    }

    // a|b|c: a character is required only when every alternative requires it, and a match
    // starts at a line start only when every alternative's does.
    std::optional<Piece> alternatives() {
        auto piece = sequence();
        while (piece && !atEnd() && peek() == u'|') {
            ++m_pos;
            const auto next = sequence();
            if (!next) return std::nullopt;
            piece->required = intersectionOf(piece->required, next->required);
            piece->startsAtLineStart = piece->startsAtLineStart && next->startsAtLineStart;
        }
        return piece;
    }

    // abc: every piece's required characters; the first piece, unrepeated, decides where
    // a match starts.
    std::optional<Piece> sequence() {
        Piece whole;
        bool first = true;
        while (!atEnd() && peek() != u'|' && peek() != u')') {
            auto piece = atom();
            if (!piece) return std::nullopt;
            const std::size_t beforeRepeat = m_pos;
            const auto least = repeatCount();
            if (!least) return std::nullopt;
            if (*least > 0) whole.required = unionOf(whole.required, piece->required);
            if (first) whole.startsAtLineStart = piece->startsAtLineStart && m_pos == beforeRepeat;
            first = false;
        }
        return whole;
    }

    // The least number of times the atom just read must occur: 1 without a repeat.
    std::optional<unsigned long> repeatCount() {
        unsigned long least = 1;
        const char16_t c = peek();
        if (c == u'*' || c == u'?') {
            least = 0;
            ++m_pos;
        } else if (c == u'+') {
            ++m_pos;
        } else if (c == u'{') {
            ++m_pos;
            const auto digits = number();
            if (!digits) return std::nullopt;
            least = *digits;
            if (peek() == u',') {
                ++m_pos;
                if (peek() != u'}' && !number()) return std::nullopt;
            }
            if (peek() != u'}') return std::nullopt;
            ++m_pos;
        } else {
            return least;
        }
        if (peek() == u'?' || peek() == u'+') ++m_pos;  // lazy or possessive
        const char16_t after = peek();
        if (after == u'*' || after == u'+' || after == u'?' || after == u'{') return std::nullopt;
        return least;
    }

    std::optional<unsigned long> number() {
        const std::size_t start = m_pos;
        unsigned long value = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9' && m_pos - start < 9) {
            value = value * 10 + (peek() - u'0');
            ++m_pos;
        }
        if (m_pos == start || (peek() >= u'0' && peek() <= u'9')) return std::nullopt;
        return value;
    }

    std::optional<Piece> atom() {
        const char16_t c = peek();
        ++m_pos;
        switch (c) {
        case u'(': {
            if (peek() == u'?') {
                if (peek(1) != u':') return std::nullopt;
                m_pos += 2;
            } else if (peek() == u'*') {
                return std::nullopt;
            }
            auto inside = alternatives();
            if (!inside || peek() != u')') return std::nullopt;
            ++m_pos;
            return inside;
        }
        case u'[': return skipSet() ? std::optional<Piece>(Piece{}) : std::nullopt;
        case u'^': return Piece{{}, true};
        case u'.':
        case u'$': return Piece{};
        case u'\\': {
            auto required = escape();
            if (!required) return std::nullopt;
            return Piece{std::move(*required), false};
        }
        case u'*':
        case u'+':
        case u'?':
        case u'{': return std::nullopt;
        default:
            if (isSurrogate(c)) return std::nullopt;
            return Piece{UnitSet(1, c), false};
        }
    }

    std::optional<UnitSet> escape() {
        if (atEnd()) return std::nullopt;
        const char16_t c = peek();
        ++m_pos;
        switch (c) {
        case u'n': return UnitSet(1, u'\n');
        case u'r': return UnitSet(1, u'\r');
        case u't': return UnitSet(1, u'\t');
        case u'f': return UnitSet(1, u'\f');
        case u'a': return UnitSet(1, u'\a');
        case u'e': return UnitSet(1, u'\x1B');
        // Sets and assertions: nothing required.
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u's':
        case u'S':
        case u'h':
        case u'H':
        case u'v':
        case u'V':
        case u'b':
        case u'B':
        case u'A':
        case u'z':
        case u'Z':
        case u'G':
        case u'<':
        case u'>':
        case u'`':
        case u'\'': return UnitSet{};
        default:
            // Other letters and digits have meanings of their own; punctuation stands for itself.
            if (isAsciiAlnum(c) || c >= 0x80) return std::nullopt;
            return UnitSet(1, c);
        }
    }

    // Moves past a set such as [^a-z[:digit:]\]]; a set is one character of many.
    bool skipSet() {
        if (peek() == u'^') ++m_pos;
        if (peek() == u']') ++m_pos;  // a leading ] is a member
        while (!atEnd()) {
            const char16_t c = peek();
            ++m_pos;
            if (c == u']') return true;
            if (c == u'\\') {
                if (atEnd() || isAsciiAlnum(peek()) || peek() >= 0x80) {
                    // \d, \s, \w inside a set are classes; anything else is beyond us.
                    const char16_t e = peek();
                    if (e != u'd' && e != u's' && e != u'w' && e != u'D' && e != u'S' && e != u'W')
                        return false;
                }
                ++m_pos;
            } else if (c == u'[' && (peek() == u':' || peek() == u'=' || peek() == u'.')) {
                const char16_t kind = peek();
                const std::u16string closing{kind, u']'};
                const std::size_t end = m_pattern.find(closing, m_pos + 1);
                if (end == std::u16string_view::npos) return false;
                m_pos = end + 2;
            }
        }
        return false;
    }

    std::u16string_view m_pattern;
    std::size_t m_pos = 0;
};

}  // namespace

PatternFacts patternFacts(std::u16string_view pattern) {
    const std::optional<Piece> piece = PatternReading(pattern).whole();
    if (!piece) return {};
    return {piece->required, piece->startsAtLineStart};
}

}  // namespace zunvelo
