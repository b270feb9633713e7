#include "decode/common_characters.h"

#include "decode/language_detection.h"

#include <array>

namespace zunvelo::decode {
namespace {

// Whether the character of `lead` and `trail` lies in the common rows of `codePage`; a
// single byte from 80 up (trail 0), half-width katakana and JIS X 0212 never do.
bool inCommonRows(int codePage, unsigned lead, unsigned trail) {
    if (trail == 0) return false;
    const bool highTrail = trail >= 0xA1;
    switch (codePage) {
    case 932:
        // Symbols, full-width letters and kana (81..83), kanji of JIS level 1 (889F..9872).
        return (lead >= 0x81 && lead <= 0x83) || (lead == 0x88 && trail >= 0x9F) ||
               (lead >= 0x89 && lead <= 0x97) || (lead == 0x98 && trail <= 0x72);
    case 51932:
        // Symbols, full-width letters and kana (A1..A5), kanji of JIS level 1 (B0..CF).
        return highTrail && ((lead >= 0xA1 && lead <= 0xA5) || (lead >= 0xB0 && lead <= 0xCF));
    case 949:
        // Symbols and full-width forms (A1..A3), the Hangul syllables of KS X 1001 (B0..C8).
        return highTrail && ((lead >= 0xA1 && lead <= 0xA3) || (lead >= 0xB0 && lead <= 0xC8));
    case 936:
        // Symbols and full-width forms (A1..A3), the hanzi of GB 2312 level 1 (B0..D7).
        return highTrail && ((lead >= 0xA1 && lead <= 0xA3) || (lead >= 0xB0 && lead <= 0xD7));
    case 950:
        // Symbols (A140..A3BF) and the hanzi of level 1 (A440..C67E).
        return (lead >= 0xA1 && lead <= 0xC5) || (lead == 0xC6 && trail <= 0x7E);
    default: return false;
    }
}

struct CommonCount {
    std::size_t characters = 0;
    std::size_t asciiTrails = 0;
    std::size_t uncommon = 0;
};

// Walks the window's characters beyond ASCII as `codePage` reads them; a lead byte cut off
// by the window's end is left out.
CommonCount countCommon(int codePage, std::span<const std::byte> window) {
    CommonCount count;
    const auto at = [&](std::size_t i) { return std::to_integer<unsigned>(window[i]); };
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned lead = at(i);
        if (lead < 0x80) continue;
        const bool singleByte =
            (codePage == 932 && ((lead >= 0xA0 && lead <= 0xDF) || lead == 0x80 || lead >= 0xFD)) ||
            lead == 0x80 || lead == 0xFF || (codePage == 51932 && lead == 0x8F);
        if (!singleByte && i + 1 == window.size()) break;
        const unsigned trail = singleByte ? 0 : at(i + 1);
        ++count.characters;
        if (trail != 0 && trail < 0x80) ++count.asciiTrails;
        if (!inCommonRows(codePage, lead, trail)) ++count.uncommon;
        if (!singleByte) ++i;
    }
    return count;
}

}  // namespace

int pageOfCommonCharacters(std::span<const std::byte> window) {
    static constexpr std::array kPages{51932, 932, 949, 936, 950};
    for (const int page : kPages) {
        const CommonCount count = countCommon(page, window);
        if (count.characters == 0 || count.uncommon > 0 || count.asciiTrails * 2 > count.characters)
            continue;
        if (cjkPageReadsCleanly(page, window)) return page;
    }
    return 0;
}

}  // namespace zunvelo::decode
