#pragma once
// A quick test that spares the regular-expression library most lines a rule cannot take.

#include <optional>
#include <string>
#include <string_view>

namespace zunvelo {

// The characters (of the Basic Multilingual Plane, each once, in code unit order) that every
// match of the pattern must hold, as the library compiles it (Perl syntax, default flags).
// A subject missing any of them cannot match. The analysis knows literals, escapes of
// single characters, sets, groups, alternatives and counted repeats; a pattern with
// anything else (flags, look-around, back-references, \Q, \x and the like) gets nothing,
// which is always safe.
std::u16string requiredCharacters(std::u16string_view pattern);

// Whether the subject holds every one of `required`.
inline bool holdsAll(std::u16string_view subject, std::u16string_view required) {
    for (const char16_t c : required) {
        if (subject.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}

}  // namespace zunvelo
