#pragma once
// How wide text shows in a fixed-pitch view: full-width characters take two columns.
// Line widths measured this way compare Japanese and Latin lines on one scale.

#include <cstddef>
#include <string_view>

namespace zunvelo::engine {

// 2 for wide and full-width characters, 0 for combining marks and controls, 1 otherwise.
int characterWidth(char32_t c);

// The summed width of the characters; a surrogate pair is one character.
std::size_t displayWidth(std::u16string_view text);

bool isJapaneseFromBlock(char32_t c);

// Japanese script and the full-width forms set with it (kana, kanji, full-width
// punctuation and letters, half-width katakana): text that is written without spaces.
inline bool isJapaneseCharacter(char32_t c) { return c >= 0x2E80 && isJapaneseFromBlock(c); }

bool isWordLetterOutsideAscii(char32_t c);

// A letter of a script written with spaces between words (Latin, Greek, Cyrillic ...).
inline bool isWordLetter(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c >= 0x2E80 && c < 0xA000) return false;  // kana and kanji, asked most often
    return isWordLetterOutsideAscii(c);
}
// Such a letter, a digit or a combining mark: what words are made of.
bool isWordCharacter(char32_t c);

// One line of a text as a single reading measures it.
struct LineMeasure {
    std::size_t end = 0;    // where the line ends: its CR or LF, or the text's end
    std::size_t width = 0;  // displayWidth() of the line without its trailing blanks
    bool formFeed = false;
    // A space stands between two units of the Japanese blocks (kana, kanji, full-width
    // forms): the line may hold spaces between Japanese characters.
    bool spaceAmongJapanese = false;
    // What a search of the line needs to know (as subjectShape() tells it): whether it
    // holds a surrogate pair, and a character after which "^" matches.
    bool hasPairs = false;
    bool hasLineSeparators = false;
};

// Measures the line that starts at `from` and runs to the next CR or LF.
LineMeasure measureLine(std::u16string_view text, std::size_t from);

// The code point that starts at `pos` and the one that ends at `end`; a lone surrogate is
// itself.
char32_t codePointAt(std::u16string_view text, std::size_t pos);
char32_t codePointBefore(std::u16string_view text, std::size_t end);

}  // namespace zunvelo::engine
