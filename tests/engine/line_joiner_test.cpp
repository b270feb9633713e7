/*
 * Runs short texts through the classifier with its reflow options and compares the whole list of
 * elements that comes out. The path is the same throughout: the built-in rules are compiled, the
 * classifier is built on them, reflow options and, in one test, page facts are set, and the text
 * is classified last. The Japanese fixtures rest on a full line of forty columns, against which
 * other lines count as full or short. The cases cover where a paragraph ends, where page headers
 * and numbers go, and how Latin lines join.
 */
#include "engine/classify/classifier.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunvelo::engine {
namespace {

using test::rec;

// A full line of the fixtures: twenty full-width characters, forty columns.
const std::u16string kFull = u"あいうえおかきくけこさしすせそたちつてと";

// The expected list leaves out the blank record that can close a classification, since reflow()
// removes it before the comparison.
struct ReflowCase {
    const char* name;
    std::u16string text;
    ElementList expected;
};

void PrintTo(const ReflowCase& c, std::ostream* out) { *out << c.name; }

// Rules and classifier are new for each call, so nothing learned from one text, such as a repeated
// header or a counted page number, can reach the next. A rule that fails to compile is reported
// without stopping the run.
ElementList reflow(std::u16string_view text, ReflowOptions options) {
    RuleSet rules;
    for (const ElementKindInfo& info : kElementKinds)
        EXPECT_EQ(rules.compileRule(info.kind, std::u16string(info.defaultPattern)), std::nullopt);
    const UseStates uses = defaultUseStates();
    Classifier classifier(rules, uses);
    classifier.setReflow(options, nullptr);
    Classification result = classifier.classifyText(text);
    EXPECT_EQ(result.error, std::nullopt);
    // The open record at the end says nothing.
    if (!result.elements.empty() && result.elements.back() == ElementRecord{})
        result.elements.pop_back();
    return result.elements;
}

// An expected record with an empty tag was set apart by layout or is plain text, not taken by a
// rule. "2.1 方法" gets "sec", but "1.11 " does not: the built-in pattern allows one digit at most
// between the last dot and the blank, so that heading stands alone untagged.
class KeepParagraphsTest : public ::testing::TestWithParam<ReflowCase> {};

TEST_P(KeepParagraphsTest, EndsElementsWhereTheTextShowsIt) {
    const ReflowCase& c = GetParam();
    EXPECT_EQ(reflow(c.text, {.keepParagraphs = true}), c.expected);
}

// Must stay below kFull, which it copies: globals of one file are set up from top to bottom. The
// case lists use the short name to keep their lines readable.
const std::u16string F = kFull;
// Other full lines, for pages on which the same line would look like a running header.
const std::u16string F2 = u"かきくけこさしすせそたちつてとなにぬねの";
// Each of these starts five characters further along the syllabary than the one before and keeps
// twenty, so all fill forty columns and no two are alike.
const std::u16string F3 = u"さしすせそたちつてとなにぬねのはひふへほ";
const std::u16string F4 = u"たちつてとなにぬねのはひふへほまみむめも";
// A full line that ends a sentence.
const std::u16string kFullStop = u"あいうえおかきくけこさしすせそたちつて。";
// Three quarters of the full width: short, but no heading.
const std::u16string kShortSentence = u"あいうえおかきくけこさしすせ。";
// Fifteen characters like kShortSentence, 30 columns of 40, so the closing "。" is what decides
// whether the next line starts a new element.
const std::u16string kShortNoStop = u"あいうえおかきくけこさしすせそ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    BreakReasons, KeepParagraphsTest,
    ::testing::Values(
        ReflowCase{"FullLinesStayTogether", F + u"\n" + F + u"\n" + F,
                   {rec(u"", F + F + F)}},
        ReflowCase{"EmptyLines", F + u"\n" + kFullStop + u"\n\n\n" + F + u"\n" + F,
                   {rec(u"", F + kFullStop), rec(u"", F + F)}},
        ReflowCase{"ALineOfSpacesIsEmpty", F + u"\n" + kFullStop + u"\n   \n" + F + u"\n" + F,
                   {rec(u"", F + kFullStop), rec(u"", F + F)}},
        // Extractors leave empty lines where a page or a block of Latin text begins.
        ReflowCase{"AFullLineGoesOnOverEmptyLines", F + u"\n" + F + u"\n\n" + F2 + u"\n" + F3,
                   {rec(u"", F + F + F2 + F3)}},
        ReflowCase{"ShortLineThatEndsASentence",
                   F + u"\n" + kShortSentence + u"\n" + F + u"\n" + F,
                   {rec(u"", F + kShortSentence), rec(u"", F + F)}},
        ReflowCase{"ShortSentenceInBrackets",
                   F + u"\n" + u"あいうえおかきくけこさし。」\n" + F + u"\n" + F,
                   {rec(u"", F + u"あいうえおかきくけこさし。」"), rec(u"", F + F)}},
        ReflowCase{"ShortLineWithoutAStopGoesOn",
                   F + u"\n" + kShortNoStop + u"\n" + F + u"\n" + F,
                   {rec(u"", F + kShortNoStop + F + F)}},
        ReflowCase{"FullLineThatEndsASentenceGoesOn",
                   F + u"\n" + kFullStop + u"\n" + F + u"\n" + F,
                   {rec(u"", F + kFullStop + F + F)}},
        ReflowCase{"HeadingAfterASentence",
                   F + u"\n" + kFullStop + u"\n見出し\n" + F + u"\n" + F,
                   {rec(u"", F + kFullStop), rec(u"", u"見出し"), rec(u"", F + F)}},
        ReflowCase{"NumberedHeading", F + u"\n" + F + u"\n1.11 あいうえおかきくけこさし\n" + F,
                   {rec(u"", F + F), rec(u"", u"1.11 あいうえおかきくけこさし"), rec(u"", F)}},
        ReflowCase{"IdeographicSpace", F + u"\n" + F + u"\n\u3000" + F + u"\n" + F,
                   {rec(u"", F + F), rec(u"", u"\u3000" + F + F)}},
        ReflowCase{"Bullet", F + u"\n" + F + u"\n・" + F + u"\n" + F,
                   {rec(u"", F + F), rec(u"", u"・" + F + F)}},
        ReflowCase{"ListNumberAfterASentence", F + u"\n" + kFullStop + u"\n(2) " + F + u"\n" + F,
                   {rec(u"", F + kFullStop), rec(u"", u"(2) " + F + F)}},
        ReflowCase{"ListNumberInsideASentence", F + u"\n" + F + u"\n(2) " + F + u"\n" + F,
                   {rec(u"", F + F + u"(2) " + F + F)}},
        ReflowCase{"DeeperIndent", F + u"\n" + F + u"\n    " + F + u"\n" + F,
                   {rec(u"", F + F), rec(u"", u"    " + F + F)}},
        ReflowCase{"RulesComeFirst", F + u"\n" + F + u"\n2.1 方法\n" + F + u"\n" + F,
                   {rec(u"", F + F), rec(u"sec", u"2.1 方法"), rec(u"", F + F)}}));

// In the first case both pages carry the same top line, and 12 and 13 stand at their feet. The
// paragraph crosses the form feed, so the first 12 and the second header wait until it ends and
// then follow in their order. Without form feeds it takes a count such as 7, 8, 9 to show pages; a
// single "- 7 -" stays where it is and parts the text. A rule's element also ends the wait: 12
// comes out before "2.1 方法".
INSTANTIATE_TEST_SUITE_P(
    RunningFurniture, KeepParagraphsTest,
    ::testing::Values(
        // The paragraph goes on over the page; what stood between comes after it.
        ReflowCase{"PagesByFormFeed",
                   u"論文誌 第3巻\n" + F + u"\n" + F2 + u"\n\n12\n\f論文誌 第3巻\n\n" + F3 +
                       u"\n" + F4 + u"\n13\n\f",
                   {rec(u"hea", u"論文誌 第3巻"), rec(u"", F + F2 + F3 + F4), rec(u"foo", u"12"),
                    rec(u"hea", u"論文誌 第3巻"), rec(u"foo", u"13")}},
        // Without page breaks, pages show by numbers that count up.
        ReflowCase{"PageNumbersThatCountUpWithoutPages",
                   F + u"\n" + F2 + u"\n" + F3 + u"\n" + F4 + u"\n" + F + u"\n- 7 -\n" + F2 +
                       u"\n" + F3 + u"\n" + F4 + u"\n" + F + u"\n" + F2 + u"\n- 8 -\n" + F3 +
                       u"\n" + F4 + u"\n" + F + u"\n" + F2 + u"\n" + F3 + u"\n- 9 -\n" + F4,
                   {rec(u"", F + F2 + F3 + F4 + F + F2 + F3 + F4 + F + F2 + F3 + F4 + F + F2 + F3 +
                                 F4),
                    rec(u"foo", u"- 7 -"), rec(u"foo", u"- 8 -"), rec(u"foo", u"- 9 -")}},
        // Running text stays in its place: a lone number, short lines that come back.
        ReflowCase{"ALoneNumberWithoutPagesIsText", F + u"\n" + F + u"\n- 7 -\n" + F,
                   {rec(u"", F + F), rec(u"", u"- 7 -"), rec(u"", F)}},
        ReflowCase{"ShortLinesThatComeBackWithoutPagesAreText",
                   F + u"\nます。\n注記\n" + F + u"\nます。\n注記\n" + F + u"\nます。\n注記\n" + F,
                   {rec(u"", F + u"ます。"), rec(u"", u"注記"), rec(u"", F + u"ます。"),
                    rec(u"", u"注記"), rec(u"", F + u"ます。"), rec(u"", u"注記"), rec(u"", F)}},
        ReflowCase{"FurnitureGoesBeforeTheNextRuleElement",
                   F + u"\n" + F2 + u"\n12\f\n2.1 方法\n" + F3,
                   {rec(u"", F + F2), rec(u"foo", u"12"), rec(u"sec", u"2.1 方法"),
                    rec(u"", F3)}},
        ReflowCase{"ALineOnOnePageOnlyIsText",
                   u"論文誌 第3巻\n" + F + u"\n" + F2 + u"\n\f別の見出し\n" + F3 + u"\n" + F4,
                   {rec(u"", u"論文誌 第3巻"), rec(u"", F + F2 + u"別の見出し"),
                    rec(u"", F3 + F4)}}));
// clang-format on

TEST(LatinWordsInElements, JoinsWordsAndTakesJapaneseSpacesOut) {
    const std::u16string text =
        u"An English study of the\ntranslation of Eng-\nlish text.\n日本 語の\n文 章\n";
    // Paragraphs are not kept here, so five lines make one element. "Eng-" and "lish" lose the
    // hyphen because the text also spells out "English", and no blank follows "text." because the
    // next character is Japanese.
    EXPECT_EQ(
        reflow(text, {.latinWords = true}),
        ElementList{rec(u"", u"An English study of the translation of English text.日本語の文章")});
}

TEST(LatinWordsInElements, TheRunningTextGoesOnOverEmptyLinesAfterAFullLine) {
    const std::u16string full = u"the running text of a paper goes on here";
    // Forty characters, as wide as the line above, so only the full stop differs. That is why the
    // first empty line is passed over, after a full line in mid-sentence, while the second one
    // ends the paragraph.
    const std::u16string last = u"so the paragraph ends on this full line.";
    const std::u16string text = full + u"\n" + full + u"\n" + full + u"\n\n" + full + u"\n" + last +
                                u"\n\nThe next paragraph is here.\n";
    const ElementList expected{
        rec(u"", full + u" " + full + u" " + full + u" " + full + u" " + last),
        rec(u"", u"The next paragraph is here.")};
    EXPECT_EQ(reflow(text, {.keepParagraphs = true, .latinWords = true}), expected);
}

TEST(ReflowOff, GivesThePlainJoin) {
    const std::u16string text = u"A study of the\ntrans-\nlation\n\n12\n・項目\n";
    // With both options off the lines are set end to end: no blank after "the", the hyphen kept,
    // the empty line gone, and neither the number nor the bullet starts an element.
    EXPECT_EQ(reflow(text, {}), ElementList{rec(u"", u"A study of thetrans-lation12・項目")});
}

// A heading the page told of, right before a line that a rule takes, stays an element
// of its own: the rule's element comes after it instead of taking its place. A heading's
// second line goes on with the first that a rule took.
TEST(PageFactsInElements, AHeadingOfThePageStaysBeforeALineARuleTakes) {
    RuleSet rules;
    for (const ElementKindInfo& info : kElementKinds)
        EXPECT_EQ(rules.compileRule(info.kind, std::u16string(info.defaultPattern)), std::nullopt);
    const UseStates uses = defaultUseStates();
    Classifier classifier(rules, uses);
    classifier.setReflow({.keepParagraphs = true, .latinWords = true}, nullptr);
    // One entry for each of the seven lines, in order, so a line added to the text needs one here
    // too. The flag tells whether a line begins something new: "DESCRIPTION" and "1.1 Process ID
    // (PID)" are both headings with true and stay apart, while false on "versioning" ties it to
    // the line before.
    const std::vector<PageLineFacts> facts{
        {platform::PageRole::Header, true},  {platform::PageRole::Heading, true},
        {platform::PageRole::Heading, true}, {platform::PageRole::Body, true},
        {platform::PageRole::Heading, true}, {platform::PageRole::Heading, false},
        {platform::PageRole::Body, true}};
    // Has to come before classifyText, which decides the elements with these facts at hand.
    classifier.setPageFacts(facts);
    // The second heading is set on two lines, the first of which a rule takes.
    const std::u16string text = u"Journal of Tests\nDESCRIPTION\n1.1 Process ID (PID)\nPIDs are "
                                u"used.\n1.2 File capability\nversioning\nBefore Linux 4.14.\n";
    Classification result = classifier.classifyText(text);
    // Removes the blank closing record as reflow() does. That helper takes no page facts, so the
    // steps are repeated here.
    if (!result.elements.empty() && result.elements.back() == ElementRecord{})
        result.elements.pop_back();
    // "DESCRIPTION" has no section number, so its tag comes from the role the page gave it. The
    // numbered headings carry the same tag.
    const std::u16string section(kindInfo(ElementKind::Section).tag);
    const ElementList expected{
        rec(std::u16string(kindInfo(ElementKind::Header).tag), u"Journal of Tests"),
        rec(section, u"DESCRIPTION"),
        rec(section, u"1.1 Process ID (PID)"),
        rec(u"", u"PIDs are used."),
        rec(section, u"1.2 File capability versioning"),
        rec(u"", u"Before Linux 4.14.")};
    EXPECT_EQ(result.elements, expected);
}

}  // namespace
}  // namespace zunvelo::engine
