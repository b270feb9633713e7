/*
 * Turns the tally of replaced characters into a ranked list and into the text a report shows for
 * each entry.
 */
#include "engine/output/character_tally.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace zunvelo::engine {

std::vector<CharacterCount> CharacterTally::mostReplaced(std::size_t limit) const {
    std::vector<CharacterCount> counts;
    counts.reserve(replacedCharacters.size());
    for (const auto& [character, count] : replacedCharacters) counts.push_back({character, count});
    // The map is ordered by code point already; a stable sort keeps that among equals.
    std::ranges::stable_sort(
        counts, [](const CharacterCount& a, const CharacterCount& b) { return a.count > b.count; });
    // Cut only after sorting, so the rarest drop out, and among equal counts the higher code
    // points.
    if (counts.size() > limit) counts.resize(limit);
    return counts;
}

std::string codeText(char32_t character) {
    char text[16];
    // Pads to four digits: E9 gives U+00E9, while 1D465 keeps its five.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

std::string visibleText(char32_t character) {
    const auto c = static_cast<UChar32>(character);
    constexpr std::uint32_t kInvisible = U_GC_C_MASK | U_GC_Z_MASK | U_GC_M_MASK;
    // Leaves out controls, format characters, surrogates, unassigned and private-use code points,
    // separators and marks. The append below checks nothing itself, so it relies on this test to
    // stay within four bytes.
    if (c > 0x10FFFF || (U_GET_GC_MASK(c) & kInvisible) != 0) return {};
    char bytes[4];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    return {bytes, length};
}

std::string countText(const CharacterCount& count) {
    std::string text = visibleText(count.character);
    if (!text.empty()) text += ' ';
    return text + codeText(count.character) + " ×" + std::to_string(count.count);
}

}  // namespace zunvelo::engine
