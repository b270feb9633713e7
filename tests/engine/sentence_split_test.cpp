#include "engine/classify/sentence_split.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace zunvelo::engine {
namespace {

using test::rec;

Rule sentenceRule(const std::u16string& pattern) {
    RuleSet rules;
    EXPECT_EQ(rules.compileRule(ElementKind::Sentence, pattern), std::nullopt);
    return rules.rule(ElementKind::Sentence);
}

struct SplitCase {
    const char* name;
    std::u16string pattern;
    ElementList before;
    ElementList after;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitSentencesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSentencesTest, CutsEveryRecord) {
    const SplitCase& c = GetParam();
    ElementList list = c.before;
    ASSERT_EQ(splitSentences(list, sentenceRule(c.pattern)), std::nullopt);
    EXPECT_EQ(list, c.after);
}

const std::u16string kSentence = u"[^。]+。";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, SplitSentencesTest,
    ::testing::Values(
        SplitCase{"RemainderGetsItsOwnUntaggedRecord", kSentence, {rec(u"par", u"AB。CD。EF")},
                  {rec(u"par", u"AB。"), rec(u"", u"CD。"), rec(u"", u"EF")}},
        SplitCase{"NoRemainderNoRecord", kSentence, {rec(u"par", u"AB。CD。")},
                  {rec(u"par", u"AB。"), rec(u"", u"CD。")}},
        SplitCase{"RecordWithoutMatchStaysWhole", kSentence,
                  {rec(u"sec", u"2.1 Methods"), rec(u"", u"no full stop")},
                  {rec(u"sec", u"2.1 Methods"), rec(u"", u"no full stop")}},
        SplitCase{"TrailingEmptyRecordIsRemoved", kSentence,
                  {rec(u"sec", u"1. A"), rec(u"", u"X。"), rec(u"", u"")},
                  {rec(u"sec", u"1. A"), rec(u"", u"X。")}},
        SplitCase{"TextBeforeAndBetweenMatchesIsDropped", u"[0-9]+。", {rec(u"", u"a1。b2。c")},
                  {rec(u"", u"1。"), rec(u"", u"2。"), rec(u"", u"c")}},
        SplitCase{"CaretMatchesWhereEachSearchBegins", u"^[^。]+。", {rec(u"par", u"AB。CD。EF")},
                  {rec(u"par", u"AB。"), rec(u"", u"CD。"), rec(u"", u"EF")}},
        SplitCase{"EveryRecordOfAListIsSplitInOrder", kSentence,
                  {rec(u"abs", u"要旨。続き。"), rec(u"sec", u"1. 序論"), rec(u"", u"本文。残り")},
                  {rec(u"abs", u"要旨。"), rec(u"", u"続き。"), rec(u"sec", u"1. 序論"),
                   rec(u"", u"本文。"), rec(u"", u"残り")}},
        // A pattern that can match nothing: empty matches cut nothing and the step ends.
        SplitCase{"EmptyMatchesCutNothing", u"x*", {rec(u"par", u"abxxc")},
                  {rec(u"par", u"xx"), rec(u"", u"c")}},
        SplitCase{"PatternMatchingOnlyEmptyKeepsTheRecord", u"(?=a)", {rec(u"tit", u"banana")},
                  {rec(u"tit", u"banana")}},
        SplitCase{"EmptyMatchEverywhereOnEmptyRecord", u"", {rec(u"", u"")}, {}},
        SplitCase{"ResumesAfterAnEmptyMatchAsANewSubject", u"^[^。]*。?",
                  {rec(u"", u"あ。い。")}, {rec(u"", u"あ。"), rec(u"", u"い。")}},
        // After an empty match before a surrogate pair the search resumes after the pair.
        SplitCase{"PiecesAroundCharactersOutsideTheBmp", kSentence,
                  {rec(u"par", u"\U0002000Ba。b\U0002000B。c\U0002000B")},
                  {rec(u"par", u"\U0002000Ba。"), rec(u"", u"b\U0002000B。"),
                   rec(u"", u"c\U0002000B")}},
        SplitCase{"EmptyMatchSkipsAWholeSurrogatePair", u"(?=\U0002000B)|^.+",
                  {rec(u"", u"\U0002000Bz")}, {rec(u"", u"z")}}));
// clang-format on

TEST(SplitSentences, UnsetRuleOnlyRemovesAnEmptyLastRecord) {
    ElementList list{rec(u"sec", u"1. A"), rec(u"", u"x。y。"), rec(u"", u"")};
    ASSERT_EQ(splitSentences(list, Rule{}), std::nullopt);
    EXPECT_EQ(list, (ElementList{rec(u"sec", u"1. A"), rec(u"", u"x。y。")}));
}

// Patterns whose work grows steeply with the length of an element give up on it, naming
// the element, and leave the list as it was.
struct TooComplexCase {
    const char* name;
    std::u16string pattern;
    std::u16string text;
};

void PrintTo(const TooComplexCase& c, std::ostream* out) { *out << c.name; }

class TooComplexElementTest : public ::testing::TestWithParam<TooComplexCase> {};

TEST_P(TooComplexElementTest, FailsNamingTheElement) {
    const TooComplexCase& c = GetParam();
    const ElementList before{rec(u"", u"ok"), rec(u"", c.text), rec(u"", u"z")};
    ElementList list = before;
    const std::optional<SearchError> error = splitSentences(list, sentenceRule(c.pattern));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ElementKind::Sentence);
    EXPECT_EQ(error->message,
              (platform::Message{.id = platform::MessageId::PatternTooComplexAtElement,
                                 .kind = "Sentence",
                                 .place = 2}));
    EXPECT_EQ(list, before);
}

std::u16string shortSentences(std::size_t units) {
    std::u16string text;
    while (text.size() < units) text += u"あ。";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TooComplexElementTest,
    ::testing::Values(
        TooComplexCase{"ExponentialBacktracking", u"(a+a+)+b", std::u16string(5000, u'a')},
        TooComplexCase{"RepeatWalkingTheRestOfTheElement", u"[[:alpha:]]\\w*?a{99999}漢",
                       std::u16string(2000, u'a')},
        TooComplexCase{"LookaheadToTheEndFromEveryPlace", u"(?=[^z]*z)",
                       std::u16string(40000, u'a')},
        // Every search is short, but each match looks on to the end of the element: the
        // searches of one element share one allowance.
        TooComplexCase{"EachSentenceLooksToTheEnd", u"[^。]*。(?=[^z]*$)", shortSentences(40000)}));

TEST(SplitSentences, LazyPatternSplitsALongElementWithoutASentenceEnd) {
    // A lazy pattern tries every place of a stretch without a full stop (a list of
    // references, say) and reads on to its end from each: quadratic, and allowed for
    // stretches of this length.
    std::u16string references;
    while (references.size() < 8000) references += u"[1] Y. Yamada: Text layout, Vol. 3. ";
    ElementList list{rec(u"par", u"前の文。" + references)};
    ASSERT_EQ(splitSentences(list, sentenceRule(u".*?。")), std::nullopt);
    EXPECT_EQ(list, (ElementList{rec(u"par", u"前の文。"), rec(u"", references)}));
}

TEST(SplitSentences, HandlesALongRecordOfManySentences) {
    // One record of 200000 sentences: built in one pass, nothing lost or reordered.
    std::u16string text;
    for (int i = 0; i < 200000; ++i)
        text += u"文" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"。";
    ElementList list{rec(u"par", text)};
    ASSERT_EQ(splitSentences(list, sentenceRule(kSentence)), std::nullopt);
    ASSERT_EQ(list.size(), 200000u);
    EXPECT_EQ(list.front(), rec(u"par", u"文0。"));
    EXPECT_EQ(list[123457], rec(u"", u"文7。"));
    std::u16string joined;
    for (const ElementRecord& r : list) joined += r.text;
    EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace zunvelo::engine

namespace zunvelo::engine {
namespace {

// A list long enough to be searched in parts: headings, paragraphs of several sentences,
// text without a sentence end, and empty records, in an order that puts each near a cut.
ElementList longList() {
    ElementList list;
    std::size_t units = 0;
    for (int i = 0; units < (std::size_t{3} << 19); ++i) {
        std::u16string text = i % 7 == 0    ? u"3.1 見出し"
                              : i % 11 == 0 ? u""
                              : i % 5 == 0
                                  ? u"終わりのない文 " + std::u16string(i % 30, u'x')
                                  : u"最初の文。" + std::u16string(1 + i % 50, u'本') + u"。残り";
        units += text.size();
        list.push_back(rec(i % 7 == 0 ? u"sec" : u"", text));
    }
    return list;
}

TEST(SplitSentences, SeveralWorkersCutTheListAsOneDoes) {
    const ElementList before = longList();
    ElementList one = before;
    ASSERT_EQ(splitSentences(one, sentenceRule(kSentence), nullptr, nullptr, 1), std::nullopt);
    for (const unsigned workers : {2U, 3U, 8U}) {
        SCOPED_TRACE(workers);
        ElementList many = before;
        ASSERT_EQ(splitSentences(many, sentenceRule(kSentence), nullptr, nullptr, workers),
                  std::nullopt);
        EXPECT_EQ(many, one);
    }

    // The search gives up on two elements, in the second half and near the end: the error
    // names the first, as from one thread, and the list is left as it was.
    ElementList failing = before;
    const std::size_t first = failing.size() * 2 / 3;
    failing[first].text = std::u16string(5000, u'a');
    failing[failing.size() - 2].text = std::u16string(5000, u'a');
    for (const unsigned workers : {1U, 4U}) {
        SCOPED_TRACE(workers);
        ElementList list = failing;
        const std::optional<SearchError> error =
            splitSentences(list, sentenceRule(u"(a+a+)+b|[^。]+。"), nullptr, nullptr, workers);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message,
                  (platform::Message{.id = platform::MessageId::PatternTooComplexAtElement,
                                     .kind = "Sentence",
                                     .place = first + 1}));
        EXPECT_EQ(list, failing);
    }
}

}  // namespace
}  // namespace zunvelo::engine
