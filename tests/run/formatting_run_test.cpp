// Runs over real files in a temporary folder: decode, classify, split, write, mark.
#include "run/formatting_run.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace zunvelo::run {
namespace {

namespace fs = std::filesystem;
using test::readFile;

// Tests put input into a temporary folder or in memory, send it through formatFile or formatText,
// and compare the RunResult with the bytes and files left behind. The fixture holds one
// configuration and one set of options; a test changes them before a run, and a change stays in
// force for the later runs of that test. Derived fixtures add a sentence rule for the stop tests,
// or skip where PDFs cannot be read. Output goes beside the input, to a named path, into an
// element list, or into a sink that gathers the bytes, and failing runs are also checked for
// leaving older files as they were.
class MemorySink : public platform::ByteSink {
public:
    // Appends, because the output may come in several pieces and the tests compare it as one
    // string.
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

class FormattingRunTest : public ::testing::Test {
protected:
    // Compiling a rule and using it are separate: a compiled rule has no effect until its entry in
    // m_config.uses is true. Tests that need another rule therefore replace the pattern and then
    // set the flag.
    void SetUp() override {
        for (const engine::ElementKindInfo& info : engine::kElementKinds)
            m_config.rules.compileRule(info.kind, std::u16string(info.defaultPattern));
        m_config.uses = engine::defaultUseStates();
    }

    fs::path writeFile(const std::string& name, const std::string& bytes) {
        return m_dir.write(name, bytes);
    }

    // Stores the code page in m_options, so it overwrites a value set there before and stays for
    // later direct calls of formatFile. With the default 50001 the result tells the page that was
    // found, such as 932 for cp932 bytes or 65001 for UTF-8 with a mark.
    RunResult format(const fs::path& input, int codePage = 50001) {
        m_options.requestedCodePage = codePage;
        return formatFile(RunSource::file(input), BesideInput{}, m_config, m_options);
    }

    // Inputs and formatted files share this folder, so listing it shows whether a run wrote or
    // left something.
    test::TemporaryFolder m_dir{"zunvelo-run"};
    RunConfiguration m_config;
    RunOptions m_options;
};

// "論文" / "1. 序論" / "本文です。" in cp932, CR LF.
const std::string kSjisPaper =
    "\x98\x5F\x95\xB6\r\n1. \x8F\x98\x98\x5F\r\n\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n";

TEST_F(FormattingRunTest, WritesTheFormattedFileBesideTheInputAndMarksIt) {
    const fs::path input = writeFile("paper.txt", kSjisPaper);
    m_config.mode = engine::OutputMode::Extended;
    const RunResult result = format(input, 932);
    EXPECT_EQ(result.mark(), platform::Mark::Ok);
    EXPECT_EQ(result.codePage, 932);
    // The marker goes in before the extension. u8path reads the literal as UTF-8, whatever
    // encoding the platform uses for narrow paths.
    EXPECT_EQ(result.outputPath, m_dir.path() / fs::u8path("paper.整形済.txt"));
    // Extended mode puts a tag and a tab before a record. The numbered heading gets "sec"; the
    // lines around it match no rule in use, so their tag is empty and they begin with the tab. The
    // heading also keeps those two lines from being joined.
    EXPECT_EQ(readFile(result.outputPath), "\t\x98\x5F\x95\xB6\r\nsec\t1. \x8F\x98\x98\x5F\r\n"
                                           "\t\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");
}

TEST_F(FormattingRunTest, Cp932SingleBytesOutsideTheJisTableSurviveARoundTrip) {
    // 80, A0 and FD..FF mean something in Windows' 932 table only; "本文で" around them.
    const std::string line = "\x96\x7B\x80\x95\xB6\xA0\x82\xC5\xFD\xFE\xFF\r\n";
    // The page is asked for once and found by the run once. The odd bytes must not lead
    // recognition to another page, or they would not come back as they were.
    for (const int codePage : {932, 50001}) {
        SCOPED_TRACE(codePage);
        const RunResult result = format(writeFile("odd.txt", line), codePage);
        EXPECT_EQ(result.mark(), platform::Mark::Ok) << result.message;
        EXPECT_EQ(result.codePage, 932);
        EXPECT_EQ(result.characters.replaced, 0u);
        EXPECT_EQ(readFile(result.outputPath), line);
    }
}

TEST_F(FormattingRunTest, TellsTheCodePageItUsedAndReadsTheOneAskedFor) {
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow: "\xBFabc" would be read as one escape.
    const fs::path marked = writeFile("a.txt", "\xEF\xBB\xBF"
                                               "abc\n");
    const fs::path plain = writeFile("b.txt", "\xE3\x81\x82\n");  // "あ" in UTF-8
    EXPECT_EQ(format(marked).codePage, 65001);
    // This file has no mark, so the test names the page instead of leaving it to recognition.
    const RunResult second = format(plain, 65001);
    EXPECT_EQ(second.codePage, 65001);
    // The output encoding does not follow the input page: the three UTF-8 bytes become the cp932
    // pair 82 A0, and the lone LF becomes CR LF.
    EXPECT_EQ(readFile(second.outputPath), "\x82\xA0\r\n");
}

TEST_F(FormattingRunTest, NulCharactersAreKeptLikeAnyOther) {
    const RunResult result =
        format(writeFile("nul-characters.txt", std::string("ab\0cd\nef\0\n", 10)), 932);
    EXPECT_EQ(result.mark(), platform::Mark::Ok);
    // Both strings are built with a length, since a plain literal would end at its first NUL. The
    // input's lines of 5 and 3 characters match no rule and join into one record of 8, which with
    // CR LF makes 10 bytes again.
    EXPECT_EQ(readFile(result.outputPath), std::string("ab\0cdef\0\r\n", 10));
}

TEST_F(FormattingRunTest, AnEmptyFileStillGetsItsFormattedFile) {
    m_config.mode = engine::OutputMode::Extended;
    const RunResult result = format(writeFile("empty.txt", ""));
    EXPECT_EQ(result.mark(), platform::Mark::Ok);
    // Empty input still counts as one record without a tag and without text, so Extended mode
    // writes its tab and the line end.
    EXPECT_EQ(readFile(result.outputPath), "\t\r\n");
}

TEST_F(FormattingRunTest, AnUnreadableInputWritesNothingAndKeepsTheOlderFormattedFile) {
    // This is the name that gone.txt would be formatted to. A run that opened its output before it
    // had read the input would empty this file.
    const fs::path older = writeFile("gone.整形済.txt", "older result\r\n");
    // A folder with a text file's name exists but cannot be read as a file, which is a different
    // way to fail from the missing gone.txt.
    const fs::path folder = m_dir.path() / "folder.txt";
    fs::create_directory(folder);
    for (const fs::path& input : {m_dir.path() / "gone.txt", folder}) {
        SCOPED_TRACE(input.string());
        const RunResult result = format(input, 932);
        EXPECT_EQ(result.mark(), platform::Mark::Failed);
        EXPECT_EQ(result.failure, platform::Failure::CannotRead);
        EXPECT_EQ(result.message.file, input.string());
    }
    EXPECT_EQ(readFile(older), "older result\r\n");
    EXPECT_FALSE(fs::exists(m_dir.path() / fs::u8path("folder.整形済.txt")));
}

TEST_F(FormattingRunTest, ACodePageThatCannotBeConvertedWritesNothing) {
    const fs::path input = writeFile("p.txt", "abc\n");
    const RunResult result = format(input, 12345);
    EXPECT_EQ(result.mark(), platform::Mark::Failed);
    EXPECT_EQ(result.failure, platform::Failure::NotSupported);
    // A page that is refused is reported back as it was asked for; a cancelled run reports 0
    // instead.
    EXPECT_EQ(result.codePage, 12345);
    EXPECT_FALSE(fs::exists(m_dir.path() / fs::u8path("p.整形済.txt")));
}

TEST_F(FormattingRunTest, ASearchThatGivesUpWritesNothing) {
    // compileRule returns an error if it fails, so false means the pattern compiled. The nested
    // stars can divide a run of a's in a vast number of ways, and the digit that would end a match
    // never comes. On 4000 a's the search gives up, which must be told as an error and not as "no
    // match".
    ASSERT_FALSE(m_config.rules.compileRule(engine::ElementKind::Title, u"(a*)*(b|c)*\\d"));
    m_config.uses[static_cast<std::size_t>(engine::ElementKind::Title)] = true;
    const fs::path input = writeFile("hard.txt", std::string(4000, 'a') + "\n");
    const RunResult result = format(input);
    EXPECT_EQ(result.mark(), platform::Mark::Failed);
    EXPECT_EQ(result.failure, platform::Failure::SearchError);
    EXPECT_FALSE(fs::exists(m_dir.path() / fs::u8path("hard.整形済.txt")));
}

// The file's bytes are the measure for the other two routes. Elements taken from the same file are
// encoded and must give those bytes, and elements made from the decoded text must equal the ones
// from the file.
TEST_F(FormattingRunTest, TheElementsOfAFileOrOfDecodedTextAreWhatItsFileWouldHold) {
    // Sentences split too, so both steps of the run are seen.
    ASSERT_FALSE(m_config.rules.compileRule(engine::ElementKind::Sentence, u"[^。]+。"));
    m_config.uses[static_cast<std::size_t>(engine::ElementKind::Sentence)] = true;
    m_config.mode = engine::OutputMode::Extended;
    const fs::path input = writeFile("paper.txt", kSjisPaper);
    const RunResult written = format(input, 932);
    ASSERT_EQ(written.mark(), platform::Mark::Ok) << written.message;
    const std::string fileBytes = readFile(written.outputPath);
    // Removed so that the check for the path further down shows whether the run into a list wrote
    // a file.
    fs::remove(written.outputPath);

    // Encodes with the mode and the encoding the file run used, so a difference in the bytes can
    // come only from the elements.
    const auto bytesOf = [&](const engine::ElementList& elements) {
        MemorySink sink;
        writeFormattedBytes(elements, m_config.mode, engine::OutputEncoding::Cp932, sink);
        return sink.bytes;
    };
    engine::ElementList fromFile;
    const RunResult read = formatFile(RunSource::file(input), &fromFile, m_config, m_options);
    EXPECT_EQ(read.mark(), platform::Mark::Ok) << read.message;
    EXPECT_EQ(read.codePage, 932);
    EXPECT_EQ(bytesOf(fromFile), fileBytes);
    EXPECT_FALSE(fs::exists(written.outputPath)) << "nothing is written";

    engine::ElementList fromText;
    const RunResult formatted =
        formatText(u"論文\r\n1. 序論\r\n本文です。\r\n", fromText, m_config, m_options);
    EXPECT_EQ(formatted.mark(), platform::Mark::Ok) << formatted.message;
    // Lists are compared here, not bytes, so a difference that the encoding would hide still
    // shows.
    EXPECT_EQ(fromText, fromFile);
}

TEST_F(FormattingRunTest, DecodedTextWhoseSearchGivesUpFails) {
    ASSERT_FALSE(m_config.rules.compileRule(engine::ElementKind::Title, u"(a*)*(b|c)*\\d"));
    m_config.uses[static_cast<std::size_t>(engine::ElementKind::Title)] = true;
    // The list starts with one record so that a failing run which clears it, or adds part of a
    // result, changes its size.
    engine::ElementList elements{test::rec(u"", u"left from before")};
    const RunResult result =
        formatText(std::u16string(4000, u'a') + u"\n", elements, m_config, m_options);
    EXPECT_EQ(result.failure, platform::Failure::SearchError);
    EXPECT_EQ(elements.size(), 1u) << "a failed run hands over no elements";
}

TEST_F(FormattingRunTest, TheSentenceStepRunsOnlyWhenItsKindIsUsed) {
    ASSERT_FALSE(m_config.rules.compileRule(engine::ElementKind::Sentence, u"[^。]+。"));
    const fs::path input = writeFile("s.txt", "AB\xE3\x80\x82"
                                              "CD\xE3\x80\x82\n");
    // Set by hand because these runs call formatFile directly, without the helper that stores the
    // page.
    m_options.requestedCodePage = 65001;
    MemorySink joined;
    // The Sentence rule is compiled but its kind is not in use, so both sentences stay in one
    // record and on one line. In cp932 81 42 is the full stop "。".
    formatFile(RunSource::file(input), &joined, m_config, m_options);
    EXPECT_EQ(joined.bytes, "AB\x81\x42"
                            "CD\x81\x42\r\n");

    m_config.uses[static_cast<std::size_t>(engine::ElementKind::Sentence)] = true;
    MemorySink split;
    formatFile(RunSource::file(input), &split, m_config, m_options);
    // With the flag set, the same rule and the same input give a line for each sentence, cut after
    // its full stop.
    EXPECT_EQ(split.bytes, "AB\x81\x42\r\nCD\x81\x42\r\n");
}

TEST_F(FormattingRunTest, BytesInMemoryGoToANamedFileOrASink) {
    // cp932 writes "é" through its best-fit mapping, and lacks "•".
    const std::string text = "caf\xC3\xA9 \xE2\x80\xA2\n";
    // The span only points into text, so text has to outlive both runs.
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    m_options.requestedCodePage = 65001;

    // A path given as the target is used as it stands, without the marker in the name.
    const fs::path target = m_dir.path() / "out.bin";
    const RunResult toFile = formatFile(RunSource::memory(bytes, "-"), target, m_config, m_options);
    EXPECT_EQ(toFile.mark(), platform::Mark::Ok);
    EXPECT_EQ(toFile.characters.replaced, 1u);
    EXPECT_EQ(toFile.characters.bestFit, 1u);
    // Each odd character is counted in one place: "é" becomes "e" and counts as best fit, "•"
    // becomes "?" and counts as replaced. Written in UTF-8 further down, both come through and
    // nothing is replaced.
    EXPECT_EQ(readFile(target), "cafe ?\r\n");

    MemorySink sink;
    m_config.encoding = engine::OutputEncoding::Utf8;
    const RunResult toSink = formatFile(RunSource::memory(bytes, "-"), &sink, m_config, m_options);
    EXPECT_EQ(toSink.characters.replaced, 0u);
    EXPECT_EQ(sink.bytes, "caf\xC3\xA9 \xE2\x80\xA2\r\n");
}

TEST_F(FormattingRunTest, AFormattedNameBeyondTheLimitIsRefused) {
    // Folders of at most 100 characters make the input path exactly 256 characters long.
    const std::string name = "n.txt";
    // What remains of 256 after the base folder, two slashes and the five characters of the name.
    // The marker ".整形済" adds four characters, so the formatted path would be 260 long.
    std::string folders(256 - m_dir.path().string().size() - 1 - name.size() - 1, 'd');
    // Slashes at 100, 201 and so on leave names of 100 characters between them. The loop stops
    // before the last character, so the folder path does not end in a slash.
    for (std::size_t i = 100; i + 1 < folders.size(); i += 101) folders[i] = '/';
    const fs::path folder = m_dir.path() / folders;
    fs::create_directories(folder);
    const fs::path input = folder / name;
    std::ofstream(input) << "x\n";
    // Makes sure the sum above holds, since the length of the temporary folder's own path differs
    // between machines.
    ASSERT_EQ(input.string().size(), 256u);
    const RunResult result = format(input);
    EXPECT_EQ(result.failure, platform::Failure::NameTooLong);
    EXPECT_EQ(result.message.id, platform::MessageId::NameTooLong);
    // The input is the one entry left: neither a formatted file nor a temporary one was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Links, pipes and devices as POSIX systems have them.
#ifndef _WIN32
TEST_F(FormattingRunTest, AnOutputThatIsTheInputItselfIsRefused) {
    const std::string paper = "1. Title\n";
    const fs::path input = writeFile("paper.txt", paper);
    // The link's target is relative and is looked up from the link's own folder, so it leads to
    // the input.
    fs::create_symlink("paper.txt", m_dir.path() / "link.txt");
    // A hard link cannot be found out by following links or comparing paths, because both names
    // are equal entries for one file. The run has to compare the files themselves.
    fs::create_hard_link(input, m_dir.path() / "hard.txt");
    struct Case {
        const char* what;
        RunTarget target;
        fs::path shown;  // the target the message names
    };
    const fs::path besideName = m_dir.path() / fs::u8path("paper.整形済.txt");
    const std::vector<Case> cases{
        {"the input named again", input, input},
        {"a link to the input", m_dir.path() / "link.txt", m_dir.path() / "link.txt"},
        {"a second name of the input", m_dir.path() / "hard.txt", m_dir.path() / "hard.txt"},
        {"a formatted name that links to the input", BesideInput{}, besideName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link of an earlier case, not the file it leads to. The formatted name exists
        // just in the case that writes beside the input, so it cannot affect the others.
        fs::remove(besideName);
        if (std::holds_alternative<BesideInput>(c.target))
            fs::create_symlink("paper.txt", besideName);
        const RunResult result = formatFile(RunSource::file(input), c.target, m_config, m_options);
        EXPECT_EQ(result.failure, platform::Failure::CannotWrite);
        // The message names the target as it was given, not the file that a link leads to.
        EXPECT_EQ(result.message, (platform::Message{.id = platform::MessageId::OutputIsInput,
                                                     .file = c.shown.string()}));
        EXPECT_EQ(readFile(input), paper);
    }
}

TEST_F(FormattingRunTest, AnInputThatIsNoRegularFileGetsNoFormattedFileBesideIt) {
    const fs::path fifo = m_dir.path() / "pipe";
    // The pipe must exist before the run, or the test would meet a missing file instead of a
    // special one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Neither is opened: the pipe has no writer and would block, the device never ends.
    for (const fs::path& input : {fifo, fs::path("/dev/zero")}) {
        SCOPED_TRACE(input.string());
        const RunResult result = format(input);
        EXPECT_EQ(result.failure, platform::Failure::CannotWrite);
        EXPECT_EQ(result.message, (platform::Message{.id = platform::MessageId::BesideSpecialFile,
                                                     .file = input.string()}));
        // formattedPath works out the name because the device's formatted file would lie in /dev,
        // outside the test's folder.
        EXPECT_FALSE(fs::exists(engine::formattedPath(input)));
    }
}

TEST_F(FormattingRunTest, InputsAreReadUpToTheLimitAndDevicesNotAtAll) {
    const fs::path input = writeFile("ten.txt", "123456789\n");
    // A named target keeps the refusal to write beside a special file out of play, so the device
    // is refused as an input.
    const fs::path target = m_dir.path() / "out.txt";
    struct Case {
        fs::path input;
        std::size_t limit;
        platform::Failure failure;
        platform::Message message;
    };
    // The limit itself is allowed: ten bytes pass with a limit of 10, and with 9 the message gives
    // both numbers. The device is refused for what it is, not for its size.
    const std::vector<Case> cases{
        {input, 10, platform::Failure::None, {}},
        {input,
         9,
         platform::Failure::TooLarge,
         {.id = platform::MessageId::FileBeyondLimit,
          .file = input.string(),
          .size = 10,
          .limit = 9}},
        {"/dev/zero",
         9,
         platform::Failure::CannotRead,
         {.id = platform::MessageId::InputIsDevice, .file = "/dev/zero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.string() + " " + std::to_string(c.limit));
        // Clears the output of an earlier case, so that a file found after the run was written by
        // that run.
        fs::remove(target);
        m_config.inputLimit = c.limit;
        const RunResult result = formatFile(RunSource::file(c.input), target, m_config, m_options);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(fs::exists(target), c.failure == platform::Failure::None);
    }
}
#endif

// PDFs: the project's own fixtures (tests/support/pdf), copied under the names a test needs.
// A text of many short sentences: long enough for every step to ask for a stop more
// than once (lines, sentences and written units alike), and over the size from which a
// second worker shares the searching.
std::string manySentences() {
    std::string text;
    // Two full stops a line, so the sentence rule of the stop tests cuts the text into 80000
    // sentences.
    for (int i = 0; i < 40000; ++i)
        text += "Line " + std::to_string(i) + " has a sentence. And another one.\n";
    return text;
}

std::vector<fs::path> folderEntries(const fs::path& folder) {
    // A default-made iterator marks the end of the listing, and each entry converts to its path.
    return {fs::directory_iterator(folder), fs::directory_iterator()};
}

class StoppedRunTest : public FormattingRunTest {
protected:
    void SetUp() override {
        // The base has to come first: it compiles the default Sentence pattern and resets the use
        // states, which would undo the lines below.
        FormattingRunTest::SetUp();
        ASSERT_FALSE(m_config.rules.compileRule(engine::ElementKind::Sentence, u"[^.]+\\."));
        m_config.uses[static_cast<std::size_t>(engine::ElementKind::Sentence)] = true;
    }
};

TEST_F(StoppedRunTest, AStopAtAnyStepWritesNothingAndKeepsTheOlderFormattedFile) {
    const fs::path input = writeFile("long.txt", manySentences());
    const fs::path older = writeFile("long.整形済.txt", "older result\r\n");
    // The share at which the hook asks for the stop: before reading, while classifying,
    // while splitting, while writing; the run then ends at its next check. Two workers
    // share the searching and the list (through the joiner with a reflow option on) and
    // the encoding.
    const struct {
        double stopAt;
        unsigned workers;
        bool reflow;
    } cases[] = {{0, 1, false},    {0.3, 1, false}, {0.3, 2, false}, {0.3, 2, true},
                 {0.82, 1, false}, {0.9, 1, false}, {0.9, 2, false}, {0.9, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop at " << c.stopAt << ", workers " << c.workers
                                        << ", reflow " << c.reflow);
        // A stop cannot be taken back once asked for, so each case needs a source of its own.
        std::stop_source stop;
        double last = -1;
        m_options.workers = c.workers;
        m_config.reflow.keepParagraphs = c.reflow;
        m_options.stop = stop.get_token();
        // Runs inside the formatting run, so a stop asked for here comes at a known share. With
        // stopAt 0 the first share told, which is 0, already asks for it. A share told after that
        // fails the test.
        m_options.progress = [&](double share) {
            EXPECT_FALSE(stop.stop_requested()) << "told of progress after the stop";
            last = share;
            if (share >= c.stopAt) stop.request_stop();
        };
        const RunResult result = format(input, 65001);
        EXPECT_EQ(result.failure, platform::Failure::Cancelled);
        EXPECT_EQ(result.message.id, platform::MessageId::Cancelled);
        // The run was asked for 65001, but a cancelled run names no page.
        EXPECT_EQ(result.codePage, 0);
        // A share of 1 would say the work was finished. If no share was told at all, last is still
        // -1.
        EXPECT_LT(last, 1);
        EXPECT_EQ(readFile(older), "older result\r\n");
        // The input and the older formatted file are the two entries.
        EXPECT_EQ(folderEntries(m_dir.path()).size(), 2u) << "a temporary file was left";
    }
    engine::ElementList elements;
    std::stop_source stopped;
    stopped.request_stop();
    m_options.stop = stopped.get_token();
    // The callback still refers to the stop source and share of the last case, which no longer
    // exist, so it must be gone before the next run.
    m_options.progress = nullptr;
    // Here the stop was asked for before the run began, and decoded text must heed it as a file
    // does.
    EXPECT_EQ(formatText(u"text\n", elements, m_config, m_options).failure,
              platform::Failure::Cancelled);
}

TEST_F(StoppedRunTest, ProgressRisesStepByStepToOneAndChangesNoByte) {
    // A long paragraph of characters cp932 lacks, each a surrogate pair, after one unit:
    // the written slices must never cut a pair in two.
    std::string paragraph = "a";
    for (int i = 0; i < 300000; ++i) paragraph += "\xF0\xA0\xAE\xB7";  // U+20BB7
    const std::string text = manySentences() + paragraph + "\n";
    const fs::path input = writeFile("long.txt", text);
    const RunResult plain = format(input, 65001);
    ASSERT_EQ(plain.mark(), platform::Mark::Ok) << plain.message;
    // Read now, because the runs below write to the same path.
    const std::string plainBytes = readFile(plain.outputPath);

    for (const unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        std::vector<double> shares;
        std::stop_source stop;  // never asked: the checks run, the stop never comes
        m_options.workers = workers;
        m_options.stop = stop.get_token();
        m_options.progress = [&](double share) { shares.push_back(share); };
        const RunResult result = format(input, 65001);
        ASSERT_EQ(result.mark(), platform::Mark::Ok) << result.message;
        EXPECT_EQ(result.characters.replaced, plain.characters.replaced);
        EXPECT_EQ(readFile(result.outputPath), plainBytes);
        ASSERT_FALSE(shares.empty());
        EXPECT_EQ(shares.front(), 0);
        EXPECT_EQ(shares.back(), 1);
        // Equal neighbours pass: a share may be told twice but must not fall, even when two
        // workers share the steps.
        EXPECT_TRUE(std::ranges::is_sorted(shares));
        // Told along the way, not only at the ends of the steps.
        EXPECT_GT(std::ranges::count_if(shares, [](double s) { return s > 0.2 && s < 0.8; }), 2);
        EXPECT_GT(std::ranges::count_if(shares, [](double s) { return s > 0.85 && s < 1; }), 2);
    }
    // One for each character and not for each UTF-16 unit, which would make 600000.
    EXPECT_EQ(plain.characters.replaced, 300000u);
}

class PdfRunTest : public FormattingRunTest {
protected:
    void SetUp() override {
        FormattingRunTest::SetUp();
        // A skip in SetUp keeps the test's body from running, so the PDF tests need no check of
        // their own.
        if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    }
    // Works on a copy because the formatted file is written beside its input, which would
    // otherwise be the folder of fixtures.
    fs::path copyFixture(const std::string& fixture, const std::string& name) {
        return writeFile(name, readFile(fs::path(ZUNVELO_PDF_FIXTURES) / fixture));
    }
    // Every file of the folder with its bytes.
    std::map<fs::path, std::string> files() const {
        // Keyed by path, so two snapshots are equal whatever order the folder is listed in, and a
        // new, missing or changed file makes them differ.
        std::map<fs::path, std::string> all;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.path()))
            all[entry.path()] = readFile(entry.path());
        return all;
    }
};

TEST_F(PdfRunTest, APdfGivesItsTextUnderATxtNameWhateverItsOwnName) {
    m_config.encoding = engine::OutputEncoding::Utf8;
    for (const auto& [name, formatted] :
         {std::pair{"paper.pdf", u8"paper.整形済.txt"}, std::pair{"Scan.PDF", u8"Scan.整形済.txt"},
          std::pair{"download", u8"download.整形済.txt"}}) {
        SCOPED_TRACE(name);
        const fs::path input = copyFixture("paper.pdf", name);
        // The code page asked for is neither used nor reported back.
        const RunResult result = format(input, 20932);
        EXPECT_EQ(result.mark(), platform::Mark::Ok) << result.message;
        // A PDF's text does not come through a code page, so 0 is reported even though 20932 was
        // asked for.
        EXPECT_EQ(result.codePage, 0);
        ASSERT_TRUE(result.pdf);
        EXPECT_EQ(result.pdf->count, 2);
        EXPECT_EQ(result.pdf->withoutText, 0);
        EXPECT_EQ(result.outputPath, m_dir.path() / fs::u8path(formatted));
        const std::string output = readFile(result.outputPath);
        // The default rules join the unclassified lines; the text is all there, in order.
        std::size_t at = 0;
        for (const char* part : {"Zunvelo Test Journal 12 (2026)", "段落の整形について",
                                 "Left column line 39 of page 2.", "Right column line 1 of page 2.",
                                 "右側の段落の第40節です。"}) {
            // Each search starts where the last part was found, so parts in the wrong order fail
            // too. After a missing part the position is npos, and the parts behind it fail as
            // well.
            at = output.find(part, at);
            EXPECT_NE(at, std::string::npos) << part;
        }
    }
}

TEST_F(PdfRunTest, KeepingParagraphsSetsThePageNumbersOfAPdfApart) {
    m_config.reflow = {.keepParagraphs = true, .latinWords = true};
    const fs::path input = copyFixture("paper.pdf", "paper.pdf");
    engine::ElementList elements;
    const RunResult result = formatFile(RunSource::file(input), &elements, m_config, m_options);
    ASSERT_EQ(result.mark(), platform::Mark::Ok) << result.message;
    for (const char16_t* number : {u"- 1 -", u"- 2 -"}) {
        // This counts records that are nothing but the page number, and the next count takes in
        // records that merely contain it. Both being 1 means the number stands alone and appears
        // nowhere else.
        const std::size_t alone = std::ranges::count(elements, test::rec(u"foo", number));
        EXPECT_EQ(alone, 1u);
        const std::size_t anywhere =
            std::ranges::count_if(elements, [&](const engine::ElementRecord& r) {
                return r.text.find(number) != std::u16string::npos;
            });
        EXPECT_EQ(anywhere, 1u) << "glued into the text";
    }
    // The header is the rule's, as without the options.
    EXPECT_EQ(std::ranges::count(elements, test::rec(u"hea", u"Zunvelo Test Journal 12 (2026)")),
              2);
}

// With both reflow options off, the sample formats to the bytes it always did (cp932,
// extended mode, written before the options existed), and the PDF fixture to its lines
// rebuilt from its words, joined plainly.
TEST_F(PdfRunTest, WithTheReflowOptionsOffTheBytesStayAsTheyWere) {
    m_config.mode = engine::OutputMode::Extended;
    // Assigning the whole struct puts its other members back to their defaults too, so single
    // switches have to be set after this.
    m_config.reflow = {};
    m_config.pdfReflow = {};
    // A PDF's own switches, off too: its name keeps the space in "佐藤 健".
    m_config.reflow.joinJapaneseSpaces = false;
    m_config.nearestCharacters = false;
    const struct {
        fs::path input;
        const char* expected;
    } cases[] = {
        {fs::path(ZUNVELO_SAMPLES_DIR) / "sample-paper.txt", "sample-paper.extended.txt"},
        {fs::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf", "paper-pdf.extended.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Read into memory and written to a sink, so nothing is put beside the samples or
        // fixtures.
        const std::string input = readFile(c.input);
        MemorySink sink;
        const RunResult result =
            formatFile(RunSource::memory(std::as_bytes(std::span(input.data(), input.size())), "-"),
                       &sink, m_config, m_options);
        ASSERT_EQ(result.mark(), platform::Mark::Ok) << result.message;
        EXPECT_EQ(sink.bytes, readFile(fs::path(ZUNVELO_EXPECTED_DIR) / c.expected));
    }
}

TEST_F(PdfRunTest, APdfFromMemoryGoesToASink) {
    const std::string pdf = readFile(fs::path(ZUNVELO_PDF_FIXTURES) / "partly-scanned.pdf");
    MemorySink sink;
    m_config.encoding = engine::OutputEncoding::Utf8;
    // The name "-" does not tell of a PDF, so the run has to know it by its bytes.
    const RunResult result =
        formatFile(RunSource::memory(std::as_bytes(std::span(pdf.data(), pdf.size())), "-"), &sink,
                   m_config, m_options);
    EXPECT_EQ(result.mark(), platform::Mark::Ok) << result.message;
    ASSERT_TRUE(result.pdf);
    // A page without text does not fail the run while other pages have some; a PDF with no text on
    // its pages fails with PdfNoText in the next test.
    EXPECT_EQ(result.pdf->withoutText, 1);
    EXPECT_NE(sink.bytes.find("Right column line 39 of page 3."), std::string::npos);
}

TEST_F(PdfRunTest, ABadPdfWritesNothingAndKeepsTheOlderFormattedFile) {
    const struct {
        const char* fixture;
        platform::MessageId id;
    } cases[] = {
        {"encrypted.pdf", platform::MessageId::PdfLocked},
        {"scanned.pdf", platform::MessageId::PdfNoText},
        {"truncated.pdf", platform::MessageId::PdfDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Every fixture gets the same name, so the older formatted file lies where the run would
        // write.
        const fs::path input = copyFixture(c.fixture, "paper.pdf");
        writeFile("paper.整形済.txt", "older\r\n");
        const auto before = files();
        const RunResult result = format(input);
        EXPECT_EQ(result.failure, platform::Failure::CannotRead);
        EXPECT_EQ(result.message.id, c.id);
        EXPECT_EQ(result.message.file, input.string());
        // Comparing the whole folder also shows a temporary file left behind or a changed input.
        EXPECT_EQ(files(), before);
    }
}

// A file named as a PDF is read as one even when its first bytes are damaged: it gives its
// text under the .txt name, or "x" as damaged, and is never formatted as text.
TEST_F(PdfRunTest, AFileNamedAsAPdfIsNeverFormattedAsText) {
    std::string paper = readFile(fs::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf");
    std::string header = paper;
    // The new header is as long as the old one, so the byte offsets stored inside the PDF still
    // fit.
    header.replace(0, 5, "%PDX-");
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
        bool damaged;  // else formatted under the .txt name
    } cases[] = {
        {"a damaged header that poppler reads past", header, "paper.pdf", false},
        {"nothing of a PDF left", "%PDF-1.4 and then only text\n", "paper.pdf", true},
        {"text under a PDF's name", std::string(3000, 'x'), "Paper.PDF", true},
    };
    m_config.encoding = engine::OutputEncoding::Utf8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty folder, so the count of one file below means the input alone.
        for (const auto& entry : fs::directory_iterator(m_dir.path())) fs::remove(entry.path());
        const fs::path input = writeFile(c.name, c.bytes);
        const RunResult result = format(input);
        // Set for the failing cases as well, which shows that the file was taken as a PDF and not
        // as text.
        ASSERT_TRUE(result.pdf);
        const fs::path formatted = formattedPath(input, engine::FormattedName::TextExtension);
        if (!c.damaged) {
            ASSERT_EQ(result.mark(), platform::Mark::Ok) << result.message;
            EXPECT_EQ(result.outputPath, formatted);
            EXPECT_NE(readFile(formatted).find("段落の整形について"), std::string::npos);
        } else {
            EXPECT_EQ(result.failure, platform::Failure::CannotRead);
            // Either reason will do: what matters is that the PDF is blamed, not at which step its
            // damage was noticed.
            EXPECT_TRUE(result.message.id == platform::MessageId::PdfDamaged ||
                        result.message.id == platform::MessageId::PdfNotOpened)
                << result.message;
            EXPECT_EQ(result.message.file, input.string());
            EXPECT_EQ(files().size(), 1u) << "nothing is written";
        }
    }
}

// A build without poppler refuses every PDF, with the reason, and writes nothing.
TEST_F(FormattingRunTest, WithoutPopplerAPdfIsRefusedWithTheReason) {
    // The reverse of the skip in PdfRunTest: a build runs either this test or those.
    if (test::kReadsPdf) GTEST_SKIP() << "this build reads PDFs";
    const fs::path input =
        writeFile("paper.pdf", readFile(fs::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf"));
    const RunResult result = format(input);
    EXPECT_EQ(result.mark(), platform::Mark::Failed);
    EXPECT_EQ(result.failure, platform::Failure::CannotRead);
    EXPECT_EQ(result.message, (platform::Message{.id = platform::MessageId::PdfNotReadable,
                                                 .file = input.string()}));
    EXPECT_FALSE(fs::exists(m_dir.path() / fs::u8path("paper.整形済.txt")));
}

// A PDF is asked for a stop page by page and inside its pages: stopped at its second page
// it writes nothing. Read whole, it tells its pages as it goes, up to one.
TEST_F(PdfRunTest, APdfStopsBetweenPagesAndTellsItsPages) {
    const fs::path input = copyFixture("partly-scanned.pdf", "paper.pdf");
    writeFile("paper.整形済.txt", "older\r\n");
    const auto before = files();
    std::stop_source stop;
    std::vector<double> shares;
    m_options.stop = stop.get_token();
    m_options.progress = [&](double share) {
        shares.push_back(share);
        // The window lies past the first page's share and before the later steps, so the stop
        // falls while pages are being read. Asking again at a later share would change nothing.
        if (share > 0.1 && share < 0.8) stop.request_stop();  // page 2 of 3
    };
    EXPECT_EQ(format(input).failure, platform::Failure::Cancelled);
    EXPECT_EQ(files(), before);

    shares.clear();
    // The source is gone once its token is taken, so no stop can come. The first token stays
    // stopped and would end this run at once.
    m_options.stop = std::stop_source().get_token();
    m_options.progress = [&](double share) { shares.push_back(share); };
    ASSERT_EQ(format(input).mark(), platform::Mark::Ok);
    EXPECT_TRUE(std::ranges::is_sorted(shares));
    EXPECT_GE(std::ranges::count_if(shares, [](double s) { return s > 0.1 && s < 0.8; }), 2);
    EXPECT_EQ(shares.back(), 1);
}

TEST_F(PdfRunTest, APdfFileIsHeldToTheInputLimitLikeAnyOther) {
    const fs::path input = copyFixture("paper.pdf", "paper.pdf");
    const std::uintmax_t size = fs::file_size(input);
    // One byte too few is refused and the exact size passes below, so the limit counts the PDF
    // file's own bytes and not its text.
    m_config.inputLimit = size - 1;
    const RunResult refused = format(input);
    EXPECT_EQ(refused.failure, platform::Failure::TooLarge);
    EXPECT_EQ(refused.message, (platform::Message{.id = platform::MessageId::FileBeyondLimit,
                                                  .file = input.string(),
                                                  .size = size,
                                                  .limit = size - 1}));
    EXPECT_FALSE(fs::exists(m_dir.path() / fs::u8path("paper.整形済.txt")));
    m_config.inputLimit = size;
    EXPECT_EQ(format(input).mark(), platform::Mark::Ok);
}

TEST_F(PdfRunTest, TheLongerFormattedNameOfAPdfMeetsTheLengthLimit) {
    // 'n' formats to 'n.整形済' (257 units, allowed) as text but to 'n.整形済.txt' (261) as
    // PDF.
    std::string folders(253 - m_dir.path().string().size() - 3, 'd');
    for (std::size_t i = 100; i + 1 < folders.size(); i += 101) folders[i] = '/';
    // The folders must exist before the copy, which writes to a name that includes them.
    fs::create_directories(m_dir.path() / folders);
    const fs::path input = copyFixture("paper.pdf", folders + "/n");
    ASSERT_EQ(input.string().size(), 253u);
    const RunResult result = format(input);
    EXPECT_EQ(result.failure, platform::Failure::NameTooLong);
    EXPECT_EQ(result.message.id, platform::MessageId::NameTooLong);
    // The copied PDF is the one entry, so the refusal left nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(input.parent_path()), fs::directory_iterator()),
              1);
}

}  // namespace
}  // namespace zunvelo::run
