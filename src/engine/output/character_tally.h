#pragma once
// What the writing of a formatted file did to characters its encoding cannot hold as
// they stand: how many it wrote as '?' and which, and how many it wrote as another,
// close character.

#include <cstddef>
#include <map>
#include <vector>

namespace zunvelo {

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

}  // namespace zunvelo
