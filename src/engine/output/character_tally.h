#pragma once
// What the writing of a formatted file did to characters its encoding cannot hold as
// they stand: how many it wrote as '?' and which, and how many it wrote as another,
// close character.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zunvelo::engine {

struct CharacterCount {
    char32_t character = 0;
    std::size_t count = 0;

    friend bool operator==(const CharacterCount&, const CharacterCount&) = default;
};

struct CharacterTally {
    std::size_t replaced = 0;  // written as '?' (in UTF-8, a lone surrogate as U+FFFD)
    std::size_t bestFit = 0;   // written through the code page's best-fit mapping
    std::size_t nearest = 0;   // written as a nearest character, or left out (invisible ones)
    std::map<char32_t, std::size_t> replacedCharacters;  // each one written as '?'

    void noteReplaced(char32_t character) {
        ++replaced;
        ++replacedCharacters[character];
    }
    void add(const CharacterTally& other) {
        replaced += other.replaced;
        bestFit += other.bestFit;
        nearest += other.nearest;
        for (const auto& [character, count] : other.replacedCharacters)
            replacedCharacters[character] += count;
    }
    bool anySubstituted() const { return replaced + bestFit + nearest > 0; }

    // The characters written as '?', the most frequent first (then by code point), at
    // most `limit` of them.
    std::vector<CharacterCount> mostReplaced(std::size_t limit) const;
};

// How many of the characters written as '?' a report names.
inline constexpr std::size_t kNamedCharacters = 5;

// "U+2022", "U+1D465".
std::string codeText(char32_t character);
// The character itself in UTF-8 where it shows ("•"), nothing for an invisible one (a
// joiner, a control, a lone mark or surrogate).
std::string visibleText(char32_t character);
// "• U+2022 ×3", "U+200C ×420": the character as a report names it.
std::string countText(const CharacterCount& count);

}  // namespace zunvelo::engine
