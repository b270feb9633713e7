#include "engine/classify/classifier.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunvelo::engine {
namespace {

// A kind's check box and edit box as the window would hand them over.
struct KindSetting {
    ElementKind kind;
    bool use;
    std::u16string pattern;
};

// The settings of a fresh installation, then the case's own changes.
struct WindowState {
    RuleSet rules;
    UseStates uses = defaultUseStates();

    explicit WindowState(const std::vector<KindSetting>& changes = {}) {
        for (const ElementKindInfo& info : kElementKinds) {
            EXPECT_EQ(rules.compileRule(info.kind, std::u16string(info.defaultPattern)),
                      std::nullopt);
        }
        for (const KindSetting& change : changes) {
            uses[static_cast<std::size_t>(change.kind)] = change.use;
            EXPECT_EQ(rules.compileRule(change.kind, change.pattern), std::nullopt);
        }
    }
};

using test::rec;

struct ClassifyCase {
    const char* name;
    std::u16string text;
    std::vector<KindSetting> changes;
    ElementList expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* out) { *out << c.name; }

class ClassifyTextTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTextTest, BuildsTheElementList) {
    const ClassifyCase& c = GetParam();
    WindowState setup(c.changes);
    Classifier classifier(setup.rules, setup.uses);
    ASSERT_EQ(classifier.classifyText(u"old\nleft from the previous file").error, std::nullopt);
    const Classification result = classifier.classifyText(c.text);
    ASSERT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.elements, c.expected);
}

const KindSetting kParagraphAtFullStop{ElementKind::Paragraph, true, u"[。．]$"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ClassifyTextTest,
    ::testing::Values(
        ClassifyCase{"DefaultRulesJoinRunningTextBetweenHeadings",
                     u"1. 序論\r\n本研究では、\r\n文を扱う。\r\n--12--\r\n2.1 方法\r\n次に",
                     {},
                     {rec(u"sec", u"1. 序論"), rec(u"", u"本研究では、文を扱う。"),
                      rec(u"foo", u"--12--"), rec(u"sec", u"2.1 方法"), rec(u"", u"次に")}},
        ClassifyCase{"DefaultParagraphRuleNeverTakesALine", u"一文目。\n二文目。\n", {},
                     {rec(u"", u"一文目。二文目。")}},
        ClassifyCase{"ParagraphRuleClosesTheOpenRecord", u"前半\n後半。\n次の段落",
                     {kParagraphAtFullStop},
                     {rec(u"par", u"前半後半。"), rec(u"", u"次の段落")}},
        ClassifyCase{"ParagraphRuleOnAnEmptyOpenRecordHoldsOnlyItsLine", u"1. A\nおわり。",
                     {kParagraphAtFullStop},
                     {rec(u"sec", u"1. A"), rec(u"par", u"おわり。"), rec(u"", u"")}},
        ClassifyCase{"EmptyLinesLeaveNoTrace", u"abc\n\n\ndef", {}, {rec(u"", u"abcdef")}},
        ClassifyCase{"FirstLineTakenFillsTheInitialRecord", u"2.1 Methods\nabc", {},
                     {rec(u"sec", u"2.1 Methods"), rec(u"", u"abc")}},
        ClassifyCase{"ConsecutiveTakenLinesHaveNothingBetween", u"1. A\n2. B\n", {},
                     {rec(u"sec", u"1. A"), rec(u"sec", u"2. B"), rec(u"", u"")}},
        ClassifyCase{"EmptyText", u"", {}, {rec(u"", u"")}},
        ClassifyCase{"OnlyLineBreaks", u"\r\n\n\r\r", {}, {rec(u"", u"")}},
        ClassifyCase{"NulIsACharacterLikeAnyOther", std::u16string(u"abc\ndef\0" u"1. X\nghi", 16), {},
                     {rec(u"", std::u16string(u"abcdef\0" u"1. Xghi", 14))}},
        ClassifyCase{"SpacesStayPartOfTheLine", u"  a  \n   \n", {}, {rec(u"", u"  a     ")}},
        ClassifyCase{"CrLfCrAndLfEndLinesAlike", u"a\rb\nc\r\nd\n\re", {},
                     {rec(u"", u"abcde")}},
        ClassifyCase{"EarlierKindInTestOrderWins", u"Title 1. A\n1. B",
                     {{ElementKind::Title, true, u"1\\. "}},
                     {rec(u"tit", u"Title 1. A"), rec(u"tit", u"1. B"), rec(u"", u"")}},
        ClassifyCase{"ContentTakesEveryLineItMatches", u"1. A\n--2--",
                     {{ElementKind::Content, true, u"."}},
                     {rec(u"con", u"1. A"), rec(u"con", u"--2--"), rec(u"", u"")}},
        ClassifyCase{"UncheckedKindWithRuleTakesNothing", u"Title\n1. A",
                     {{ElementKind::Title, false, u"^Title"}, {ElementKind::Section, false, u""}},
                     {rec(u"", u"Title1. A")}},
        ClassifyCase{"CheckedKindWithoutRuleTakesNothing", u"Abstract",
                     {{ElementKind::Abstract, true, u""}}, {rec(u"", u"Abstract")}},
        ClassifyCase{"PatternsAreCaseSensitive", u"Abstract",
                     {{ElementKind::Abstract, true, u"abstract"}}, {rec(u"", u"Abstract")}},
        ClassifyCase{"CharacterOutsideTheBmpIsOneCharacter", u"\U0002000B\n\U0002000Bx\n",
                     {{ElementKind::Title, true, u"^.$"}},
                     {rec(u"tit", u"\U0002000B"), rec(u"", u"\U0002000Bx")}},
        ClassifyCase{"FormFeedStaysInsideTheLineAndStartsALineForCaret", u"本文\f--3--\nabc",
                     {},
                     {rec(u"foo", u"本文\f--3--"), rec(u"", u"abc")}}));
// clang-format on

TEST(ClassifyText, KeepsTheLastLineAsTheCurrentLine) {
    WindowState setup;
    Classifier classifier(setup.rules, setup.uses);
    ASSERT_EQ(classifier.classifyText(u"first\nlast\n\n").error, std::nullopt);
    EXPECT_EQ(classifier.currentLine(), u"last");
}

TEST(ClassifyText, ListKeepsItsShapeOnAMixedText) {
    // Only the last record may be empty; tagged records other than "par" hold one line.
    WindowState setup({kParagraphAtFullStop});
    Classifier classifier(setup.rules, setup.uses);
    std::u16string text;
    for (int i = 0; i < 50; ++i) {
        text += (i % 7 == 0) ? u"3.1 節\n" : (i % 5 == 0) ? u"文の終わり。\n" : u"続く行\n";
        if (i % 11 == 0) text += u"\n";
    }
    const Classification result = classifier.classifyText(text);
    ASSERT_EQ(result.error, std::nullopt);
    const ElementList& list = result.elements;
    ASSERT_FALSE(list.empty());
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        EXPECT_FALSE(!list[i].kind && list[i].text.empty()) << i;
        if (list[i].kind == ElementKind::Section) {
            EXPECT_EQ(list[i].text, u"3.1 節");
        }
    }
}

TEST(ClassifyText, LongElementsKeepEveryLine) {
    // Thousands of joined lines, a heading, then more: the joined texts grow in steps
    // sized from the rest of the text, and nothing may be lost or doubled on the way.
    WindowState setup;
    std::u16string text;
    std::u16string first;
    std::u16string second;
    for (int i = 0; i < 3000; ++i) {
        const std::u16string line =
            u"行" + std::u16string(1 + i % 50, static_cast<char16_t>(u'a' + i % 26));
        text += line + u"\r\n";
        first += line;
    }
    text += u"2. 次の節\r\n";
    for (int i = 0; i < 10; ++i) {
        text += u"続き\n";
        second += u"続き";
    }
    Classifier classifier(setup.rules, setup.uses);
    const Classification result = classifier.classifyText(text);
    ASSERT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.elements,
              (ElementList{rec(u"", first), rec(u"sec", u"2. 次の節"), rec(u"", second)}));
}

// Patterns whose work grows steeply with the length of a line give up on that line,
// naming the kind and the line, instead of keeping the run busy.
struct TooComplexCase {
    const char* name;
    std::u16string pattern;
    std::u16string line;
};

void PrintTo(const TooComplexCase& c, std::ostream* out) { *out << c.name; }

class TooComplexLineTest : public ::testing::TestWithParam<TooComplexCase> {};

TEST_P(TooComplexLineTest, FailsNamingTheKindAndTheLine) {
    const TooComplexCase& c = GetParam();
    WindowState setup({{ElementKind::Keyword, true, c.pattern}});
    Classifier classifier(setup.rules, setup.uses);
    const std::u16string text = u"1. A\nxyz\n" + c.line + u"\nlast\n";
    const Classification result = classifier.classifyText(text);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, ElementKind::Keyword);
    EXPECT_EQ(
        result.error->message,
        (platform::Message{
            .id = platform::MessageId::PatternTooComplexAtLine, .kind = "Keyword", .place = 3}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Patterns, TooComplexLineTest,
    ::testing::Values(
        // Each line holds what every match needs, so that the search itself has to fail.
        TooComplexCase{"ExponentialBacktracking", u"(a+a+)+b", u"b" + std::u16string(5000, u'a')},
        // Cubic, with few states: each try of the repeat walks the rest of the line.
        TooComplexCase{"RepeatWalkingTheRestOfTheLine", u"[[:alpha:]]\\w*?a{99999}漢",
                       u"漢" + std::u16string(2000, u'a')},
        // Quadratic, on a line longer than such patterns are allowed.
        TooComplexCase{"LookaheadToTheEndFromEveryPlace", u"(?=[^z]*z)",
                       std::u16string(40000, u'a')}));
// clang-format on

// Classifies `text` with `workers` threads, sharing out texts from a few kilobytes on;
// the list, the current line and any error.
struct Classified {
    ElementList list;
    std::u16string currentLine;
    std::optional<platform::Message> error;
};

constexpr std::size_t kSmallParallelText = 4096;

Classified classifyWith(const WindowState& setup, const std::u16string& text, unsigned workers,
                        ReflowOptions reflow = {}) {
    Classified out;
    Classifier classifier(setup.rules, setup.uses);
    classifier.setWorkers(workers, kSmallParallelText);
    classifier.setReflow(reflow, nullptr);
    Classification result = classifier.classifyText(text);
    out.list = std::move(result.elements);
    out.currentLine = classifier.currentLine();
    if (result.error) out.error = result.error->message;
    return out;
}

TEST(ClassifyText, SeveralWorkersBuildTheSameListAsOne) {
    // A text over the size at which searching is shared out, with headings, page
    // headers, paragraph ends, empty lines and CR LF pairs near every possible cut.
    WindowState setup({kParagraphAtFullStop});
    std::u16string text;
    for (int i = 0; text.size() < 12 * kSmallParallelText; ++i) {
        text += (i % 13 == 0) ? u"3.1 節の見出し\r\n"
                : (i % 17 == 0)
                    ? u"--" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\f\n"
                : (i % 5 == 0)  ? u"文の終わり。\n"
                : (i % 29 == 0) ? u"\n\n"
                                : u"本文が続く行 " + std::u16string(1 + i % 40, u'あ') + u"\n";
    }
    // Plainly joined, and with the reflow options, which read every line ahead.
    for (const ReflowOptions reflow : {ReflowOptions{}, ReflowOptions{true, true}}) {
        const Classified one = classifyWith(setup, text, 1, reflow);
        ASSERT_EQ(one.error, std::nullopt);
        for (unsigned workers : {2u, 3u, 8u}) {
            const Classified many = classifyWith(setup, text, workers, reflow);
            EXPECT_EQ(many.error, std::nullopt);
            EXPECT_EQ(many.list, one.list)
                << workers << " workers, reflow " << reflow.keepParagraphs;
            EXPECT_EQ(many.currentLine, one.currentLine) << workers << " workers";
        }
    }
}

TEST(ClassifyText, SeveralWorkersStopAtTheSameFailedSearch) {
    // The search gives up on a line in the second half: the error and the records before
    // it are those of a single thread, and a later chunk's verdicts are not used.
    WindowState setup({{ElementKind::Keyword, true, u"(a+a+)+b"}});
    std::u16string text;
    while (text.size() < 8 * kSmallParallelText) text += u"1. 見出し\n本文の行\n";
    text += u"b" + std::u16string(5000, u'a') + u"\n";
    while (text.size() < 12 * kSmallParallelText) text += u"2. 後の見出し\n";
    for (const ReflowOptions reflow : {ReflowOptions{}, ReflowOptions{true, true}}) {
        const Classified one = classifyWith(setup, text, 1, reflow);
        ASSERT_TRUE(one.error.has_value());
        EXPECT_EQ(one.currentLine, u"b" + std::u16string(5000, u'a'));
        const Classified two = classifyWith(setup, text, 2, reflow);
        EXPECT_EQ(two.error, one.error);
        EXPECT_EQ(two.list, one.list);
        EXPECT_EQ(two.currentLine, one.currentLine);
    }
}

}  // namespace
}  // namespace zunvelo::engine
