#pragma once
// What a pattern's text tells about every match, so that the classifier can spare the
// regular-expression library most lines a rule cannot take.

#include <string>
#include <string_view>

namespace zunvelo {

struct PatternFacts {
    // Characters (of the Basic Multilingual Plane, each once, in code unit order) that every
    // match holds: a subject missing any of them cannot match.
    std::u16string required;
    // Every match starts where "^" matches: at the subject's start or after a line
    // separator. In a subject without separators, the start is the only place to try.
    bool startsAtLineStart = false;
};

// The facts of a pattern as the library compiles it (Perl syntax, default flags). The
// analysis knows literals, escapes of single characters, sets, groups, alternatives and
// counted repeats; a pattern with anything else (flags, look-around, back-references, \Q,
// \x and the like) gets no facts at all, which is always safe.
PatternFacts patternFacts(std::u16string_view pattern);

}  // namespace zunvelo
