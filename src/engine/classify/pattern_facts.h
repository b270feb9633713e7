#pragma once
// What a pattern's text tells about every match, so that the classifier can spare the
// regular-expression library most lines a rule cannot take.

#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

struct PatternFacts {
    // Characters (of the Basic Multilingual Plane, each once, in code unit order) that every
    // match holds: a subject missing any of them cannot match.
    std::u16string required;
    // Every match starts where "^" matches: at the subject's start or after a line
    // separator. In a subject without separators, the start is the only place to try.
    bool startsAtLineStart = false;
    // The characters a match can start with, one bit per unit of the Basic Multilingual
    // Plane; empty when the text does not tell (a set of classes, a pattern that can match
    // nothing at all). Never a surrogate: a match can start with no other character.
    std::vector<bool> firstUnits;

    // Whether a match can start anywhere in the subject, as far as firstUnits tells.
    // `onlyAtStart`: the caller knows that no match can start but at the subject's start.
    bool mayStartIn(std::u16string_view subject, bool onlyAtStart) const {
        if (firstUnits.empty()) return true;
        if (onlyAtStart) return !subject.empty() && firstUnits[subject.front()];
        for (const char16_t unit : subject) {
            if (firstUnits[unit]) return true;
        }
        return false;
    }
};

// The facts of a pattern as the library compiles it (Perl syntax, default flags). The
// analysis knows literals, escapes of single characters, sets, groups, alternatives and
// counted repeats (a set that names a class, or negated, may start with anything); a pattern with
// anything else (flags, look-around, back-references, \Q, \x and the like) gets no facts at all,
// which is always safe.
PatternFacts patternFacts(std::u16string_view pattern);

}  // namespace zunvelo::engine
