#pragma once
// Joins the lines of running text as words: Latin-script words get a space between them,
// a hyphen that only split a word at a line's end is taken out, and Japanese is joined
// without anything in between.

#include "engine/reflow/word_check.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zunvelo::engine {

class LatinJoin {
public:
    // `dictionary` may be null: the text's own words then decide alone.
    explicit LatinJoin(const WordCheck* dictionary) : m_dictionary(dictionary) {}

    // Notes two lines that may be joined, so that the words a hyphen between them may
    // have split are counted. Every seam is noted before the first line is learned.
    void noteSeam(std::u16string_view before, std::u16string_view after);
    // Counts, in one line of the text, the words the seams ask about, whole or
    // hyphenated, as evidence for the hyphens at line ends. Every line is learned before
    // any is joined.
    void learnLine(std::u16string_view line);

    // Adds the counts of a copy that learned other lines of the same text.
    void addCounts(const LatinJoin& other);
    // Whether a seam asked about words, so that the lines are worth learning.
    bool asksAboutWords() const { return !m_words.empty(); }

    // Appends the next line of an element to its text.
    void append(std::u16string& text, std::u16string_view line) const;

    // Whether "left-" at a line's end and "right" at the next one's start stay one
    // hyphenated word; false when the hyphen only split "leftright". Kept when in doubt.
    bool keepsHyphen(std::u16string_view left, std::u16string_view right) const;

    // Takes out the spaces that stand between two Japanese characters.
    static void removeJapaneseSpaces(std::u16string& line);
    // Whether the line has any such space.
    static bool hasJapaneseSpaces(std::u16string_view line);

private:
    static std::uint64_t keyOf(std::u16string_view word);
    // Adds a word to those counted.
    void ask(std::u16string_view word);
    std::uint32_t count(std::u16string_view word) const;

    const WordCheck* m_dictionary;
    // The words asked about (by keyOf) and how often each stands whole inside a line of
    // the text; hyphenated ones keep their hyphen.
    std::unordered_map<std::uint64_t, std::uint32_t> m_words;
    // Most words of a text are none asked about: one bit per length, and one per top 16
    // bits of a key, that some asked word has, tell so before any look into the map.
    std::uint64_t m_lengths = 0;
    std::vector<bool> m_keyBits;
};

}  // namespace zunvelo::engine
