#include "engine/output/character_tally.h"

#include <algorithm>

namespace zunvelo {

std::vector<CharacterCount> CharacterTally::mostReplaced(std::size_t limit) const {
    std::vector<CharacterCount> counts;
    counts.reserve(replacedCharacters.size());
    for (const auto& [character, count] : replacedCharacters) counts.push_back({character, count});
    // The map is ordered by code point already; a stable sort keeps that among equals.
    std::ranges::stable_sort(
        counts, [](const CharacterCount& a, const CharacterCount& b) { return a.count > b.count; });
    if (counts.size() > limit) counts.resize(limit);
    return counts;
}

}  // namespace zunvelo
