// Each line's fate as a run tells it: the kind, what decided it, and the line of the
// formatted text it went into, checked against the formatted text itself.
#include "run/formatting_run.h"

#include "engine/utf8.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zunvelo::run {
namespace {

// Collects written bytes in memory, each write appended after the last, so a test can look at the
// whole output as one string.
class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

// Turns an element kind into the index of its entry in a configuration's uses.
constexpr std::size_t at(engine::ElementKind kind) { return static_cast<std::size_t>(kind); }

// The starting point of the tests here: a rule compiled from the default pattern of each listed
// kind, and the default use states. It returns a fresh object, so a test may change the mode, the
// reflow options or a rule without touching another run.
RunConfiguration builtIn() {
    RunConfiguration configuration;
    for (const engine::ElementKindInfo& info : engine::kElementKinds)
        configuration.rules.compileRule(info.kind, std::u16string(info.defaultPattern));
    configuration.uses = engine::defaultUseStates();
    return configuration;
}

// The formatted text's lines, as the file holds them (UTF-8, split at CR LF).
std::vector<std::string> formattedLines(const engine::ElementList& elements,
                                        engine::OutputMode mode) {
    StringSink sink;
    writeFormattedBytes(elements, mode, engine::OutputEncoding::Utf8, sink);
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Only text closed by CR LF becomes a line; bytes after the last CR LF are not returned. For
    // "a\r\nb\r\n" the first find gives 1 and pushes "a", from becomes 3, the next find gives 4
    // and pushes "b", and the search from 6 ends the loop. Two CR LF in a row give an empty
    // string, which keeps the later indexes in step with the file.
    for (std::size_t end = sink.bytes.find("\r\n"); end != std::string::npos;
         end = sink.bytes.find("\r\n", from)) {
        lines.push_back(sink.bytes.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Keeps the elements beside the result, because a fate holds only an element's number and the
// formatted lines have to be written from the elements themselves.
struct Explained {
    RunResult result;
    engine::ElementList elements;
};

Explained explain(const std::u16string& text, const RunConfiguration& configuration) {
    Explained explained;
    RunOptions options;
    options.explain = true;
    explained.result = formatText(text, explained.elements, configuration, options);
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions need a function that returns
    // void. A failed run is therefore still returned, and callers check the explanation before
    // they read it.
    EXPECT_EQ(explained.result.failure, platform::Failure::None) << explained.result.message;
    return explained;
}

// What a test expects of one line: its kind ("" for none), the cause's word and element.
struct Fate {
    std::string kind;
    std::string by;
    std::optional<std::size_t> element;

    // Lets EXPECT_EQ compare whole vectors of fates; a missing element equals only another missing
    // one, never element 0.
    friend bool operator==(const Fate&, const Fate&) = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it has to stay
// in the namespace of Fate.
std::ostream& operator<<(std::ostream& out, const Fate& fate) {
    return out << "{" << fate.kind << ", " << fate.by << ", "
               << (fate.element ? std::to_string(*fate.element) : "null") << "}";
}

// Reduces the run's fates to the words and numbers a test spells out, in the same order. Page,
// offset and length are left out, so these comparisons don't cover them.
std::vector<Fate> fatesOf(const RunExplanation& explanation) {
    std::vector<Fate> fates;
    for (const engine::LineFate& fate : explanation.lines)
        fates.push_back({fate.kind ? std::string(kindInfo(*fate.kind).name) : std::string(),
                         std::string(causeWord(fate.by)), fate.element});
    return fates;
}

struct FateCase {
    const char* what;
    std::u16string text;
    engine::ReflowOptions reflow;
    bool sentences;
    std::vector<Fate> fates;
};

TEST(LineFates, EachLineTellsTheKindTheCauseAndTheFormattedLine) {
    // Elements count from 0 in the order of the formatted text. In the sentence case the heading
    // is 0, "一文目。" is 1 and "二文目の続き。" is 2. The line "の続き。三文目" starts inside the second sentence,
    // so its fate is 2, although it also holds the start of a third. In the last case CR LF must
    // count as one line end: taken as two, it would add empty fates to the four expected.
    const std::vector<FateCase> cases{
        {"plain join, an empty line leaves no trace",
         u"1. 序論\n本文の\n\n続き。\n--12--\n",
         {},
         false,
         {{"Section", "rule", 0},
          {"", "join", 1},
          {"", "empty", std::nullopt},
          {"", "join", 1},
          {"Footer", "rule", 2}}},
        {"kept paragraphs: the line that begins a paragraph says so",
         u"これは長い段落の一行目であり、まだ文が続いていく\n"
         u"ところで終わる段落の最後の行である。\n"
         u"　新しい段落がここから始まり、まだ文が続いていく\n"
         u"おわり。\n",
         {.keepParagraphs = true},
         false,
         {{"", "join", 0}, {"", "join", 0}, {"", "paragraph", 1}, {"", "join", 1}}},
        {"kept paragraphs: page numbers inside a paragraph go after it",
         u"本文の一行目で、まだ文が続いていくところです\n12\n\f本文の続きです。ここで終わる。\n"
         u"次の頁にも本文がありますが\n13\n\f最後の頁。\n",
         {.keepParagraphs = true},
         false,
         {{"", "join", 0},
          {"Header", "page", 1},
          {"", "join", 0},
          {"", "join", 0},
          {"Footer", "page", 2},
          {"", "join", 0}}},
        {"sentences: each line goes to the sentence that holds its start",
         u"1. 序論\n一文目。二文目\nの続き。三文目\n",
         {},
         true,
         {{"Section", "rule", 0}, {"", "join", 1}, {"", "join", 2}}},
        {"CR LF, bare CR and LF each end one line",
         u"a\r\n\r\nb\rc\n",
         {},
         false,
         {{"", "join", 0}, {"", "empty", std::nullopt}, {"", "join", 0}, {"", "join", 0}}},
    };
    for (const FateCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunConfiguration configuration = builtIn();
        configuration.reflow = c.reflow;
        configuration.uses[at(engine::ElementKind::Sentence)] = c.sentences;
        // A sentence is a run of characters up to and including "。"; the mark is optional so that
        // an unfinished last sentence matches too. The rule is compiled in every case, but the
        // uses entry set above says whether sentences are wanted.
        ASSERT_FALSE(configuration.rules.compileRule(engine::ElementKind::Sentence, u"[^。]+。?"));
        const Explained explained = explain(c.text, configuration);
        ASSERT_TRUE(explained.result.explanation);
        EXPECT_EQ(fatesOf(*explained.result.explanation), c.fates);
    }
}

// The fate's element must be the line of the formatted file that holds the line's text,
// whatever the options: checked on a text of headings, furniture, paragraphs and
// sentences, in both modes.
TEST(LineFates, TheElementIsTheFormattedFilesLineThatHoldsTheLine) {
    const std::u16string text =
        u"12 情報処理学会論文誌 2024\n1. はじめに\n"
        u"本研究では、論文から取り出したテキストに残る不要な改行を取り除く方法を\n"
        u"述べる。これは二文目である。\n\n"
        u"　次の段落は字下げで始まり、ここで続いて\n終わる。\n--12\n"
        u"2.1 Methods\nThe lines of running text are joined as words, and a hyphen-\n"
        u"ated word at a line's end is joined again.\n\n"
        u"A new paragraph after an empty line.\n";
    // Two modes, two sentence settings and four reflow settings make 16 runs over the same text;
    // the trace below names the combination that failed.
    for (const engine::OutputMode mode :
         {engine::OutputMode::Normal, engine::OutputMode::Extended}) {
        for (const bool sentences : {false, true}) {
            for (const engine::ReflowOptions reflow :
                 {engine::ReflowOptions{}, engine::ReflowOptions{.keepParagraphs = true},
                  engine::ReflowOptions{.latinWords = true}, engine::ReflowOptions{true, true}}) {
                SCOPED_TRACE(testing::Message()
                             << "extended " << (mode == engine::OutputMode::Extended)
                             << " sentences " << sentences << " paragraphs "
                             << reflow.keepParagraphs << " words " << reflow.latinWords);
                RunConfiguration configuration = builtIn();
                configuration.mode = mode;
                configuration.reflow = reflow;
                configuration.uses[at(engine::ElementKind::Sentence)] = sentences;
                // Unlike the pattern in the test above, this one also ends a sentence at an ASCII
                // full stop, as the text mixes Japanese and English.
                ASSERT_FALSE(configuration.rules.compileRule(engine::ElementKind::Sentence,
                                                             u"[^。.]+[。.]?"));
                const Explained explained = explain(text, configuration);
                ASSERT_TRUE(explained.result.explanation);
                const std::vector<std::string> lines = formattedLines(explained.elements, mode);
                for (const engine::LineFate& fate : explained.result.explanation->lines) {
                    // Only an empty line may lack an element; any other cause without one fails
                    // here. The element must not be read past this point unless it is set.
                    if (!fate.element) {
                        EXPECT_EQ(fate.by, engine::FateCause::Empty) << "line " << fate.line;
                        continue;
                    }
                    // Fatal, because the element is used as an index into lines just below.
                    ASSERT_LT(*fate.element, lines.size()) << "line " << fate.line;
                    // The line's first two characters, whatever joining did around them.
                    const std::u16string_view line =
                        std::u16string_view(text).substr(fate.offset, fate.length);
                    // The whole line can't be looked for, as it may be split between sentences:
                    // "述べる。これは二文目である。" holds the end of one and all of the next. The cut is made
                    // in UTF-16, before the conversion, so it counts characters and not UTF-8
                    // bytes, and substr simply gives less for a shorter line.
                    const std::string start = engine::toUtf8(line.substr(0, 2));
                    // Searches anywhere in the formatted line, since a joined line usually begins
                    // in the middle of it.
                    EXPECT_NE(lines[*fate.element].find(start), std::string::npos)
                        << "line " << fate.line << " '" << engine::toUtf8(line) << "' not in '"
                        << lines[*fate.element] << "'";
                }
            }
        }
    }
}

TEST(LineFates, APlainRunKeepsNone) {
    engine::ElementList elements;
    // Called without options, so explain keeps its default and no explanation comes back.
    const RunResult result = formatText(u"1. 序論\n本文\n", elements, builtIn());
    EXPECT_FALSE(result.explanation);
}

// A PDF's lines know their pages, and those whose place the page decided (running heads,
// headings, notes) say so; every line's element still holds its text.
TEST(LineFates, APdfsLinesKnowTheirPagesAndWhatThePageDecided) {
    if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    engine::ElementList elements;
    RunOptions options;
    options.explain = true;
    RunConfiguration configuration = builtIn();
    configuration.mode = engine::OutputMode::Extended;
    const RunResult result =
        formatFile(RunSource::file(std::filesystem::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf"),
                   &elements, configuration, options);
    ASSERT_EQ(result.failure, platform::Failure::None) << result.message;
    // Both are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(result.explanation && result.pdf);
    const RunExplanation& explanation = *result.explanation;
    const engine::LineFates& lines = explanation.lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().page, 1u);
    // Pages count from 1, so the last line's page equals the page count only while the fixture has
    // text on its last page.
    EXPECT_EQ(lines.back().page, static_cast<std::size_t>(result.pdf->count));
    // Pages may repeat from line to line but must not go back; the loop starts at 1 because each
    // line is compared with the one before it.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].page, lines[i - 1].page);

    // Written in the mode the run was configured with, so that the element numbers and the lines
    // are compared for the same output.
    const std::vector<std::string> formatted =
        formattedLines(elements, engine::OutputMode::Extended);
    std::size_t byPage = 0;
    for (const engine::LineFate& fate : lines) {
        // Counted before lines without an element are skipped, so a line the page decided counts
        // either way. A fate with the page as its cause but no kind is not counted.
        if (fate.by == engine::FateCause::Page && fate.kind) ++byPage;
        if (!fate.element) continue;
        ASSERT_LT(*fate.element, formatted.size()) << "line " << fate.line;
        // The offsets point into the text the explanation carries, as the input here is a PDF and
        // the test has no text of its own to cut from.
        const std::u16string_view line =
            std::u16string_view(explanation.text).substr(fate.offset, fate.length);
        const std::string start = engine::toUtf8(line.substr(0, 2));
        EXPECT_NE(formatted[*fate.element].find(start), std::string::npos)
            << "line " << fate.line << " '" << engine::toUtf8(line) << "' not in '"
            << formatted[*fate.element] << "'";
    }
    // Without this the test would also pass on a run in which the page decided no line's kind.
    EXPECT_GT(byPage, 0u);
}

}  // namespace
}  // namespace zunvelo::run
