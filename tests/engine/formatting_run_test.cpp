// Runs over real files in a temporary folder: decode, classify, split, write, mark.
#include "engine/formatting_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace zunvelo {
namespace {

namespace fs = std::filesystem;

// Appends each piece it receives, so a result written in several calls compares as one string.
// Nothing empties it between runs, so each run needs a sink of its own.
class MemorySink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

class FormattingRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test processes that run at the same time out of each other's
        // folder, which TearDown deletes with all it holds.
        m_dir = fs::temp_directory_path() / ("zunvelo-run-" + std::to_string(seed()));
        fs::create_directories(m_dir);
        // Every kind starts with its built-in pattern. A test that needs another one compiles it
        // over this, as the Title and Sentence tests do.
        for (const ElementKindInfo& info : kElementKinds)
            m_run.rules().CompileRule(info.kind, std::u16string(info.defaultPattern));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path writeFile(const std::string& name, const std::string& bytes) {
        // Names here hold Japanese characters as UTF-8 bytes. A path made straight from a narrow
        // string would read them in the ANSI code page on Windows.
        const fs::path path = m_dir / fs::u8path(name);
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before a test reads it. Binary mode keeps "\n" from turning into CR LF on Windows.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so a missing output shows up as a
        // failed comparison.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    FormattingRun m_run;
    UseStates m_uses = defaultUseStates();
};

// "論文" / "1. 序論" / "本文です。" in cp932, CR LF.
const std::string kSjisPaper =
    "\x98\x5F\x95\xB6\r\n1. \x8F\x98\x98\x5F\r\n\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n";

TEST_F(FormattingRunTest, WritesTheFormattedFileBesideTheInputAndMarksIt) {
    const fs::path input = writeFile("paper.txt", kSjisPaper);
    m_run.setRequestedCodePage(932);
    const RunResult result = m_run.FormatFile(input, m_uses, OutputMode::Extended);
    EXPECT_EQ(result.mark, Mark::Ok);
    EXPECT_EQ(result.codePage, 932);
    EXPECT_EQ(result.outputPath, m_dir / fs::u8path("paper.整形済.txt"));
    // Extended mode puts the tag and a tab before each element. Only "1. 序論" is taken by a rule
    // and gets "sec"; the other two lines have an empty tag and begin with the bare tab.
    EXPECT_EQ(readFile(result.outputPath),
              "\t\x98\x5F\x95\xB6\r\nsec\t1. \x8F\x98\x98\x5F\r\n"
              "\t\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");
}

// The order of the two files matters: the byte order mark of a.txt settles on 65001, and the run
// then requests that for b.txt, which has no mark of its own.
TEST_F(FormattingRunTest, TheCodePageUsedIsAskedForByTheNextFile) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "abc"
    // would become part of the last byte.
    const fs::path marked = writeFile("a.txt", "\xEF\xBB\xBF" "abc\n");
    const fs::path plain = writeFile("b.txt", "\xE3\x81\x82\n");  // "あ" in UTF-8
    EXPECT_EQ(m_run.FormatFile(marked, m_uses, OutputMode::Normal).codePage, 65001);
    EXPECT_EQ(m_run.requestedCodePage(), 65001);
    const RunResult second = m_run.FormatFile(plain, m_uses, OutputMode::Normal);
    EXPECT_EQ(second.codePage, 65001);
    EXPECT_EQ(readFile(second.outputPath), "\x82\xA0\r\n");
}

TEST_F(FormattingRunTest, AnEmptyFileStillGetsItsFormattedFile) {
    const RunResult result = m_run.FormatFile(writeFile("empty.txt", ""), m_uses,
                                              OutputMode::Extended);
    EXPECT_EQ(result.mark, Mark::Ok);
    // No text still makes one element with an empty tag and empty text, hence a tab and a line
    // end.
    EXPECT_EQ(readFile(result.outputPath), "\t\r\n");
}

// One input does not exist and the other is a folder. The older result survives only if the output
// is left alone until the input has been read.
TEST_F(FormattingRunTest, AnUnreadableInputWritesNothingAndKeepsTheOlderFormattedFile) {
    const fs::path older = writeFile("gone.整形済.txt", "older result\r\n");
    const fs::path folder = m_dir / "folder.txt";
    fs::create_directory(folder);
    m_run.setRequestedCodePage(932);
    for (const fs::path& input : {m_dir / "gone.txt", folder}) {
        SCOPED_TRACE(input.string());
        const RunResult result = m_run.FormatFile(input, m_uses, OutputMode::Normal);
        EXPECT_EQ(result.mark, Mark::Failed);
        EXPECT_EQ(result.failure, RunResult::Failure::CannotRead);
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(readFile(older), "older result\r\n");
    EXPECT_FALSE(fs::exists(m_dir / fs::u8path("folder.整形済.txt")));
}

TEST_F(FormattingRunTest, ACodePageThatCannotBeConvertedWritesNothing) {
    const fs::path input = writeFile("p.txt", "abc\n");
    // The text is plain ASCII, so the failure can come only from the code page number.
    m_run.setRequestedCodePage(12345);
    const RunResult result = m_run.FormatFile(input, m_uses, OutputMode::Normal);
    EXPECT_EQ(result.mark, Mark::Failed);
    EXPECT_EQ(result.failure, RunResult::Failure::NotSupported);
    EXPECT_FALSE(fs::exists(m_dir / fs::u8path("p.整形済.txt")));
}

TEST_F(FormattingRunTest, ASearchThatGivesUpWritesNothing) {
    // The nested repeats can divide 4000 letters in a vast number of ways, and no digit ever ends
    // the match. The search must report that it gave up, not that nothing matched.
    ASSERT_FALSE(m_run.rules().CompileRule(ElementKind::Title, u"(a*)*(b|c)*\\d"));
    m_uses[static_cast<std::size_t>(ElementKind::Title)] = true;
    const fs::path input = writeFile("hard.txt", std::string(4000, 'a') + "\n");
    const RunResult result = m_run.FormatFile(input, m_uses, OutputMode::Normal);
    EXPECT_EQ(result.mark, Mark::Failed);
    EXPECT_EQ(result.failure, RunResult::Failure::SearchError);
    EXPECT_FALSE(fs::exists(m_dir / fs::u8path("hard.整形済.txt")));
}

// The rule is compiled before both runs, so the use state alone makes the difference: the same
// line stays whole at first, then breaks after each "。".
TEST_F(FormattingRunTest, TheSentenceStepRunsOnlyWhenItsKindIsUsed) {
    ASSERT_FALSE(m_run.rules().CompileRule(ElementKind::Sentence, u"[^。]+。"));
    const fs::path input = writeFile("s.txt", "AB\xE3\x80\x82" "CD\xE3\x80\x82\n");
    m_run.setRequestedCodePage(65001);
    MemorySink joined;
    m_run.Format(RunSource::file(input), &joined, m_uses, OutputMode::Normal);
    EXPECT_EQ(joined.bytes, "AB\x81\x42" "CD\x81\x42\r\n");

    m_uses[static_cast<std::size_t>(ElementKind::Sentence)] = true;
    MemorySink split;
    m_run.Format(RunSource::file(input), &split, m_uses, OutputMode::Normal);
    EXPECT_EQ(split.bytes, "AB\x81\x42\r\nCD\x81\x42\r\n");
}

TEST_F(FormattingRunTest, BytesInMemoryGoToANamedFileOrASink) {
    const std::string text = "caf\xC3\xA9\n";  // "é" is not in cp932
    // This is a view into text, which must outlive both runs.
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    m_run.setRequestedCodePage(65001);

    const fs::path target = m_dir / "out.bin";
    const RunResult toFile =
        m_run.Format(RunSource::memory(bytes, "-"), target, m_uses, OutputMode::Normal);
    EXPECT_EQ(toFile.mark, Mark::Ok);
    EXPECT_EQ(toFile.replaced, 1u);
    EXPECT_EQ(readFile(target), "caf?\r\n");

    MemorySink sink;
    const RunResult toSink = m_run.Format(RunSource::memory(bytes, "-"), &sink, m_uses,
                                          OutputMode::Normal, OutputEncoding::Utf8);
    EXPECT_EQ(toSink.replaced, 0u);
    EXPECT_EQ(sink.bytes, "caf\xC3\xA9\r\n");
}

TEST_F(FormattingRunTest, AFormattedNameBeyondTheLimitIsRefused) {
    // Folders of at most 100 characters make the input path exactly 256 characters long.
    const std::string name = "n.txt";
    // The two ones are the separators around the folders. With a temporary folder of 40
    // characters, 209 remain: 40 + 1 + 209 + 1 + 5 = 256. The formatted name adds the four
    // characters ".整形済" and comes to 260.
    std::string folders(256 - m_dir.string().size() - 1 - name.size() - 1, 'd');
    // Slashes fall at 100, 201 and so on, which cuts 209 characters into names of 100, 100 and 7.
    // The condition keeps a slash off the last place, where it would leave an empty name.
    for (std::size_t i = 100; i + 1 < folders.size(); i += 101) folders[i] = '/';
    const fs::path folder = m_dir / folders;
    fs::create_directories(folder);
    const fs::path input = folder / name;
    std::ofstream(input) << "x\n";
    ASSERT_EQ(input.string().size(), 256u);
    const RunResult result = m_run.FormatFile(input, m_uses, OutputMode::Normal);
    EXPECT_EQ(result.failure, RunResult::Failure::NameTooLong);
    EXPECT_EQ(result.reason, kNameTooLongMessage);
    // The input is the one entry, so neither an output nor a partial file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zunvelo
