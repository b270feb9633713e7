#pragma once
// Nearest characters: what a reader accepts in place of a character the formatted file
// cannot hold, instead of a '?'. Text taken from PDF fonts brings many such characters
// (bullets, dashes, ligatures, italic letters of mathematics, radicals standing for
// kanji, invisible joiners); each rule below can be said in a sentence.
//
// Into cp932, for a character that neither the code page nor its best-fit mapping holds:
//  - an invisible format character (zero width space and joiners, word joiner, variation
//    selectors, byte order mark) is left out;
//  - a compatibility form (Kangxi radical, compatibility ideograph, mathematical letter
//    or digit, ligature, superscript or subscript, a space of another width) becomes its
//    canonical characters, when the code page holds them;
//  - a mark right after a character makes the composed character when the code page
//    holds that (か and ゛ as が), and is left out otherwise, as is any further mark; a
//    letter with marks the code page lacks becomes its bare letter;
//  - punctuation and a few letters from a stated table (• as ・, – as -, ⟨ as 〈).
// Into UTF-8, only the first two rules, and of the second only radicals, compatibility
// ideographs, mathematical letters and ligatures: UTF-8 holds the rest as it stands.
// A character that cp932 holds is never changed, and no letter or digit is left out.

#include "engine/output/character_tally.h"
#include "engine/output/cp932_encoder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zunvelo::engine {

enum class NearestCharacters : bool { Off, On };

class NearestRewriter {
public:
    enum class Target : bool { Cp932, Utf8 };
    explicit NearestRewriter(Target target);

    // Whether a rule changes any character of `text`.
    bool changes(std::u16string_view text) const;
    // Appends `text` with the rules applied to `out`; returns how many characters the
    // rules changed or left out. A lone surrogate is written here already, as the
    // encoding writes it ('?' or U+FFFD) and noted in `tally`: a character left out
    // between two must not make them a pair.
    std::size_t rewrite(std::u16string_view text, std::u16string& out, CharacterTally& tally) const;
    // Where a slice of a text that would end at `stop` ends instead, so that no mark is
    // cut off from the character it combines with: at most a few units later, never
    // beyond `end`.
    static std::size_t keepMarksWithBase(std::u16string_view text, std::size_t stop,
                                         std::size_t end);

private:
    bool needsRule(char32_t c) const;
    bool writable(std::u16string_view text) const;
    bool nearestFor(char32_t c, std::u16string& result) const;
    bool combineMark(char32_t mark, std::u16string& out) const;

    const Cp932Encoder& m_cp932;
    Target m_target;
};

}  // namespace zunvelo::engine
