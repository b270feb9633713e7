/*
 * Checks how the next line of a text is glued to what has been joined so far. Latin words get one
 * blank between them, Japanese characters none, and a hyphen at the seam stays or goes by the
 * spellings found in the text itself and then by a dictionary. The tests keep one order of calls:
 * seams are noted, lines are learned, and only then is a join made or a hyphen asked about, so the
 * text's spellings are known by the time they count.
 */
#include "engine/reflow/latin_join.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zunvelo::engine {
namespace {

// A dictionary of a few words, standing in for the installed one.
class WordList : public WordCheck {
public:
    // Lowers ASCII capitals only, then looks for the whole word: "Implementation" is found as
    // "implementation", while a part such as "imple" is not.
    bool isWord(std::u16string_view word) const override {
        std::u16string lower(word);
        for (char16_t& c : lower)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return m_words.contains(lower);
    }

private:
    // "multicore" is here so that the dictionary speaks against "multi-core" and the text has to
    // win. "cooperation" and "EPOLLOUT" are absent, so those joins can come only from the learned
    // line.
    std::set<std::u16string> m_words{u"implementation", u"software", u"multicore", u"email"};
};

struct JoinCase {
    const char* name;
    std::u16string text;
    std::u16string line;
    std::u16string expected;
};

// GoogleTest finds this by argument type and prints the name of a failing case instead of the raw
// bytes of the struct.
void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class LatinJoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(LatinJoinTest, JoinsTwoPieces) {
    const JoinCase& c = GetParam();
    const WordList words;
    LatinJoin join(&words);
    join.noteSeam(c.text, c.line);
    // One line serves all cases: it holds "multi-core", "cooperation" and "EPOLLOUT", and cases
    // with other words at the seam are not touched by it.
    join.learnLine(u"Each multi-core machine may send a cooperation request with EPOLLOUT.");
    // The join changes its first argument in place, and the parameter is const.
    std::u16string text = c.text;
    join.append(text, c.line);
    EXPECT_EQ(text, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pieces, LatinJoinTest,
    ::testing::Values(
        JoinCase{"TwoWords", u"of the", u"International", u"of the International"},
        JoinCase{"DigitsAndWords", u"about 12", u"apples", u"about 12 apples"},
        JoinCase{"AfterASentence", u"the end.", u"Next", u"the end. Next"},
        JoinCase{"AfterAComma", u"first,", u"second", u"first, second"},
        JoinCase{"AfterABracket", u"(see Fig. 2)", u"below", u"(see Fig. 2) below"},
        JoinCase{"BeforeAnOpeningBracket", u"in", u"(a) the", u"in (a) the"},
        JoinCase{"NothingBeforePunctuation", u"value", u", and", u"value, and"},
        JoinCase{"NothingAfterAnOpeningBracket", u"the (", u"see", u"the (see"},
        JoinCase{"Operators", u"x =", u"y + 1", u"x = y + 1"},
        JoinCase{"BlanksAtTheSeamBecomeOne", u"trailing  ", u"   leading", u"trailing leading"},
        JoinCase{"JapaneseJoinsWithoutSpace", u"本文の", u"続き", u"本文の続き"},
        JoinCase{"JapaneseThenLatin", u"日本語の", u"English", u"日本語のEnglish"},
        JoinCase{"LatinThenJapanese", u"English", u"の説明", u"Englishの説明"},
        JoinCase{"JapanesePunctuationThenLatin", u"終わり。", u"Next", u"終わり。Next"},
        JoinCase{"BlanksBetweenJapaneseGo", u"本文の ", u" 続き", u"本文の続き"},
        JoinCase{"HyphenOnlySplitAWord", u"the imple-", u"mentation of", u"the implementation of"},
        JoinCase{"HyphenOfACompound", u"a well-", u"known fact", u"a well-known fact"},
        JoinCase{"HyphenBeforeACapital", u"Anglo-", u"Saxon", u"Anglo-Saxon"},
        JoinCase{"HyphenNobodyKnowsStays", u"zorb-", u"quux", u"zorb-quux"},
        JoinCase{"CapitalBeforeTheSplitIsNoCompound", u"Imple-", u"mentation", u"Implementation"},
        JoinCase{"TheTextsHyphenatedFormWins", u"a multi-", u"core chip", u"a multi-core chip"},
        JoinCase{"TheTextsJoinedFormWins", u"the co-", u"operation", u"the cooperation"},
        JoinCase{"AnIdentifierOfTheTextJoins", u"(EPOLL-", u"OUT)", u"(EPOLLOUT)"},
        JoinCase{"SoftHyphenAlwaysGoes", u"soft\u00AD", u"ware", u"software"},
        JoinCase{"DashBetweenNumbersStays", u"pages 12-", u"15", u"pages 12-15"},
        JoinCase{"AnEmptyLineAddsNothing", u"word", u"  ", u"word"}));
// clang-format on

TEST(LatinJoinHyphens, WithoutADictionaryOnlyTheTextDecides) {
    LatinJoin join(nullptr);
    join.noteSeam(u"an imple-", u"mentation");
    join.noteSeam(u"a co-", u"author");
    // The learned line has neither "software" nor "soft-ware", so nothing decides this seam and
    // the hyphen stays.
    join.noteSeam(u"soft-", u"ware");
    join.learnLine(u"an implementation and a co-author");
    EXPECT_FALSE(join.keepsHyphen(u"imple", u"mentation"));
    EXPECT_TRUE(join.keepsHyphen(u"co", u"author"));
    EXPECT_TRUE(join.keepsHyphen(u"soft", u"ware"));  // in doubt
}

TEST(LatinJoinJapaneseSpaces, OnlySpacesBetweenTwoJapaneseCharactersGo) {
    const struct {
        std::u16string line;
        std::u16string expected;
    } cases[] = {
        {u"日 本 語 の 文。", u"日本語の文。"},
        {u"本文  （注）", u"本文（注）"},
        {u"図 1 の English 表記", u"図 1 の English 表記"},
        {u"  行頭と行末は 残る ", u"  行頭と行末は残る "},
        {u"two words", u"two words"},
    };
    // A space goes only with a Japanese character on both sides. In "図 1 の English 表記" each space
    // touches a digit or a Latin letter, and blanks at either end of a line have one neighbour at
    // most.
    for (const auto& c : cases) {
        std::u16string line = c.line;
        LatinJoin::removeJapaneseSpaces(line);
        EXPECT_EQ(line, c.expected);
    }
}

}  // namespace
}  // namespace zunvelo::engine
