#include "engine/classify/pattern_facts.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace zunvelo::engine {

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

// Ranges of code units, first to last inclusive, in no order and possibly overlapping.
using UnitRanges = std::vector<std::pair<char16_t, char16_t>>;

// Either side unknown (any character) makes the union unknown.
std::optional<UnitRanges> unionOf(const std::optional<UnitRanges>& a,
                                  const std::optional<UnitRanges>& b) {
    if (!a || !b) return std::nullopt;
    UnitRanges out = *a;
    out.insert(out.end(), b->begin(), b->end());
    return out;
}

// What a piece of the pattern (an atom, a sequence, alternatives) tells.
struct Piece {
    UnitSet required;
    bool startsAtLineStart = false;
    // The units a match of the piece can start with; nullopt when it may be any character.
    std::optional<UnitRanges> first = UnitRanges{};
    // Whether a match of the piece can be empty (an assertion, a repeat of at least zero).
    bool canBeEmpty = false;
};

Piece literal(char16_t c) { return {UnitSet(1, c), false, UnitRanges{{c, c}}, false}; }
Piece anyCharacter() { return {{}, false, std::nullopt, false}; }
Piece assertion(bool atLineStart = false) { return {{}, atLineStart, UnitRanges{}, true}; }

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
            piece->first = unionOf(piece->first, next->first);
            piece->canBeEmpty = piece->canBeEmpty || next->canBeEmpty;
        }
        return piece;
    }

    // abc: every piece's required characters; the first piece, unrepeated, decides where
    // a match starts, and a match starts with what the pieces up to the first that cannot
    // be empty start with.
    std::optional<Piece> sequence() {
        Piece whole = assertion();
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
            if (whole.canBeEmpty) whole.first = unionOf(whole.first, piece->first);
            whole.canBeEmpty = whole.canBeEmpty && (piece->canBeEmpty || *least == 0);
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
        case u'[': {
            Piece set = anyCharacter();
            if (!readSet(set.first)) return std::nullopt;
            return set;
        }
        case u'^': return assertion(true);
        case u'.': return anyCharacter();
        case u'$': return assertion();
        case u'\\': return escape();
        case u'*':
        case u'+':
        case u'?':
        case u'{': return std::nullopt;
        default:
            if (isSurrogate(c)) return std::nullopt;
            return literal(c);
        }
    }

    std::optional<Piece> escape() {
        if (atEnd()) return std::nullopt;
        const char16_t c = peek();
        ++m_pos;
        switch (c) {
        case u'n': return literal(u'\n');
        case u'r': return literal(u'\r');
        case u't': return literal(u'\t');
        case u'f': return literal(u'\f');
        case u'a': return literal(u'\a');
        case u'e': return literal(u'\x1B');
        // Classes: one character, nothing required.
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u's':
        case u'S':
        case u'h':
        case u'H':
        case u'v':
        case u'V': return anyCharacter();
        // Assertions: no character at all.
        case u'b':
        case u'B':
        case u'A':
        case u'z':
        case u'Z':
        case u'G':
        case u'<':
        case u'>':
        case u'`':
        case u'\'': return assertion();
        default:
            // Other letters and digits have meanings of their own; punctuation stands for itself.
            if (isAsciiAlnum(c) || c >= 0x80) return std::nullopt;
            return literal(c);
        }
    }

    // Reads a set such as [^a-z[:digit:]\]] (one character of many) up to its "]" into
    // `members`: the units it holds, or nullopt when it is negated or names a class.
    // False when its text is beyond the analysis.
    bool readSet(std::optional<UnitRanges>& members) {
        UnitRanges ranges;
        bool known = peek() != u'^';
        if (!known) ++m_pos;
        bool leading = true;  // a leading ] is a member
        while (!atEnd()) {
            if (peek() == u']' && !leading) {
                ++m_pos;
                members = known ? std::optional<UnitRanges>(std::move(ranges)) : std::nullopt;
                return true;
            }
            leading = false;
            std::optional<char16_t> low;
            if (!setMember(low)) return false;
            if (peek() == u'-' && peek(1) != u']' && m_pos + 1 < m_pattern.size()) {
                ++m_pos;
                std::optional<char16_t> high;
                if (!setMember(high)) return false;
                if (low && high && *low <= *high)
                    ranges.emplace_back(*low, *high);
                else
                    known = false;
            } else if (low) {
                ranges.emplace_back(*low, *low);
            } else {
                known = false;
            }
        }
        return false;
    }

    // One member of a set: `unit` is its character, or nullopt for a class, a collating
    // element or a surrogate (half of a character beyond the plane). False when beyond us.
    bool setMember(std::optional<char16_t>& unit) {
        const char16_t c = peek();
        ++m_pos;
        unit.reset();
        if (c == u'\\') {
            if (atEnd()) return false;
            const char16_t e = peek();
            ++m_pos;
            if (isAsciiAlnum(e) || e >= 0x80) {
                // \d, \s, \w inside a set are classes; anything else is beyond us.
                return e == u'd' || e == u's' || e == u'w' || e == u'D' || e == u'S' || e == u'W';
            }
            unit = e;
        } else if (c == u'[' && (peek() == u':' || peek() == u'=' || peek() == u'.')) {
            const char16_t kind = peek();
            const std::u16string closing{kind, u']'};
            const std::size_t end = m_pattern.find(closing, m_pos + 1);
            if (end == std::u16string_view::npos) return false;
            m_pos = end + 2;
        } else if (!isSurrogate(c)) {
            unit = c;
        }
        return true;
    }

    std::u16string_view m_pattern;
    std::size_t m_pos = 0;
};

}  // namespace

PatternFacts patternFacts(std::u16string_view pattern) {
    const std::optional<Piece> piece = PatternReading(pattern).whole();
    if (!piece) return {};
    PatternFacts facts{piece->required, piece->startsAtLineStart, {}};
    // A match that can be empty can start anywhere, even at the subject's end.
    if (!piece->canBeEmpty && piece->first && !piece->first->empty()) {
        facts.firstUnits.assign(0x10000, false);
        for (const auto& [low, high] : *piece->first) {
            for (char32_t unit = low; unit <= high; ++unit) facts.firstUnits[unit] = true;
        }
    }
    return facts;
}

}  // namespace zunvelo::engine
