#include "engine/formatted_output.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include "platform/windows_error_text.h"
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zunvelo {
namespace {

namespace fs = std::filesystem;

using test::rec;

fs::path u8path(const char8_t* text) { return fs::path(std::u8string(text)); }

// The installed GoogleTest cannot print char8_t strings; compare them as bytes.
std::string bytesOf(const std::u8string& text) { return {text.begin(), text.end()}; }

// The system's wording of a failure: the POSIX text, or the Win32 message on Windows.
std::string systemText([[maybe_unused]] const char* posixText,
                       [[maybe_unused]] unsigned long windowsCode) {
#ifdef _WIN32
    return platform::windowsErrorText(windowsCode);
#else
    return posixText;
#endif
}

// A write failure as the user reads it: the file being written, then the system's words.
std::string cannotWrite(const fs::path& target, const std::string& why) {
    const std::u8string path = target.u8string();
    return "cannot write '" + std::string(path.begin(), path.end()) + "': " + why;
}

struct PathCase {
    const char8_t* input;
    const char8_t* formatted;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << bytesOf(c.input); }

class FormattedPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FormattedPathTest, InsertsBeforeTheLastFullStopOfTheName) {
    EXPECT_EQ(bytesOf(formattedPath(u8path(GetParam().input)).u8string()),
              bytesOf(GetParam().formatted));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, FormattedPathTest,
    ::testing::Values(PathCase{u8"/home/u/paper.txt", u8"/home/u/paper.整形済.txt"},
                      PathCase{u8"/home/u/notes", u8"/home/u/notes.整形済"},
                      PathCase{u8"/a.b/c.tar.gz", u8"/a.b/c.tar.整形済.gz"},
                      PathCase{u8"/a.b/notes", u8"/a.b/notes.整形済"},
                      PathCase{u8".profile", u8".整形済.profile"},
                      PathCase{u8"論文.txt", u8"論文.整形済.txt"},
                      PathCase{u8"C:\\papers\\paper.txt", u8"C:\\papers\\paper.整形済.txt"},
                      PathCase{u8"C:\\a.b\\notes", u8"C:\\a.b\\notes.整形済"},
                      PathCase{u8"C:notes", u8"C:notes.整形済"}));
// clang-format on

// A fresh folder for each test, removed afterwards.
class FormattedFileTest : public ::testing::Test {
protected:
    static std::string readBytes(const fs::path& path) { return test::readFile(path); }
    static void writeBytes(const fs::path& path, const std::string& bytes) {
        test::writeFile(path, bytes);
    }
    // Every name in the folder: a failed write must leave no temporary file behind.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(m_dir))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    test::TemporaryFolder m_folder{"zunvelo-engine"};
    const fs::path m_dir = m_folder.path();
};

const ElementList kList{rec(u"sec", u"1. 序論"), rec(u"", u"本文。")};
const std::string kNormalBytes = "1. \x8F\x98\x98\x5F\r\n\x96\x7B\x95\xB6\x81\x42\r\n";

TEST_F(FormattedFileTest, WritesBesideTheInputAndReplacesAnEarlierRun) {
    const fs::path input = m_dir / "paper.txt";
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "an earlier, longer formatted file\r\n");

    OutputResult result = writeFormattedFile(input, kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::None);
    EXPECT_EQ(result.path, output);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(readBytes(output), kNormalBytes);

    result = writeFormattedFile(input, {rec(u"", u"\uFB01")}, OutputMode::Extended);
    EXPECT_EQ(result.outcome.failure, Failure::None);
    EXPECT_EQ(result.replaced, 1u);
    EXPECT_EQ(readBytes(output), "\t?\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}

TEST_F(FormattedFileTest, PathLengthLimitCountsUtf16Units) {
    // Folders of Japanese names: more bytes than UTF-16 units, so the limit must count units.
    fs::path folder = m_dir;
    const std::u8string part(u8"日本語の論文フォルダ");  // 10 units, 30 bytes
    for (int i = 0; i < 8; ++i) folder /= fs::path(part + part);
    fs::create_directories(folder);
    const std::size_t folderUnits = m_dir.native().size() + 8 * 21;

    const auto inputOfLength = [&](std::size_t units) {
        return folder / ("/" + std::string(units - folderUnits - 5, 'p') + ".txt").substr(1);
    };
    const fs::path longest = inputOfLength(255);
    const OutputResult written = writeFormattedFile(longest, kList, OutputMode::Normal);
    EXPECT_EQ(written.outcome.failure, Failure::None) << written.outcome.reason;
    EXPECT_EQ(readBytes(formattedPath(longest)), kNormalBytes);

    const fs::path tooLong = inputOfLength(256);
    const OutputResult refused = writeFormattedFile(tooLong, kList, OutputMode::Normal);
    EXPECT_EQ(refused.outcome.failure, Failure::NameTooLong);
    EXPECT_EQ(refused.outcome.reason, kNameTooLongMessage);
    EXPECT_FALSE(fs::exists(formattedPath(tooLong)));
}

TEST_F(FormattedFileTest, MissingFolderIsReportedWithTheFileAndTheSystemReason) {
    const OutputResult result =
        writeFormattedFile(m_dir / "gone" / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::CannotWrite);
    EXPECT_EQ(result.outcome.reason,
              cannotWrite(m_dir / "gone" / u8path(u8"paper.整形済.txt"),
                          systemText("No such file or directory", 3 /* ERROR_PATH_NOT_FOUND */)));
}

TEST_F(FormattedFileTest, FolderOfTheFormattedNameStaysUntouched) {
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    fs::create_directory(output);
    writeBytes(output / "inside", "kept");

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::CannotWrite);
    EXPECT_FALSE(result.outcome.reason.empty());
    EXPECT_EQ(readBytes(output / "inside"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}

// Folder permissions, links without privileges and file modes are POSIX matters.
#ifndef _WIN32
TEST_F(FormattedFileTest, ReadOnlyFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::CannotWrite);
    EXPECT_EQ(result.outcome.reason,
              cannotWrite(m_dir / u8path(u8"paper.整形済.txt"), "Permission denied"));
}

TEST_F(FormattedFileTest, ALinkedFormattedFileIsWrittenThrough) {
    // The user keeps the formatted file elsewhere and links it beside the input.
    fs::create_directory(m_dir / "keep");
    writeBytes(m_dir / "keep" / "real.txt", "older text\r\n");
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    fs::create_symlink(fs::path("keep") / "real.txt", output);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::None) << result.outcome.reason;
    EXPECT_TRUE(fs::is_symlink(output));
    EXPECT_EQ(readBytes(m_dir / "keep" / "real.txt"), kNormalBytes);
    EXPECT_EQ(names(), (std::vector<std::string>{"keep", output.filename().string()}));
}

TEST_F(FormattedFileTest, AReplacedFileKeepsItsPermissions) {
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "earlier run\r\n");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(output, mode);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::None) << result.outcome.reason;
    EXPECT_EQ(fs::status(output).permissions(), mode);
    EXPECT_EQ(readBytes(output), kNormalBytes);
}
#endif

TEST_F(FormattedFileTest, AReadOnlyFormattedFileIsRefusedNotReplaced) {
#ifndef _WIN32
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
#endif
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "protected\r\n");
    fs::permissions(output, fs::perms::owner_read);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, Failure::CannotWrite);
    EXPECT_EQ(result.outcome.reason,
              cannotWrite(output, systemText("Permission denied", 5 /* ERROR_ACCESS_DENIED */)));
    EXPECT_EQ(readBytes(output), "protected\r\n");
}

#ifndef _WIN32
TEST_F(FormattedFileTest, FullDiskKeepsTheEarlierFormattedFile) {
    // A file size limit makes writes fail the way a full disk does.
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "earlier run\r\n");
    ElementList big;
    for (int i = 0; i < 20000; ++i) big.push_back(rec(u"", u"長い行の本文です。"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", big, OutputMode::Normal);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.outcome.failure, Failure::CannotWrite);
    EXPECT_EQ(result.outcome.reason, cannotWrite(output, "File too large"));
    EXPECT_EQ(readBytes(output), "earlier run\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}
#endif

TEST_F(FormattedFileTest, ExplicitTargetIsWrittenAsGiven) {
    const fs::path target = m_dir / "out.txt";
    const OutputResult result = writeFormattedFileTo(target, kList, OutputMode::Extended);
    EXPECT_EQ(result.outcome.failure, Failure::None);
    EXPECT_EQ(readBytes(target), "sec\t1. \x8F\x98\x98\x5F\r\n\t\x96\x7B\x95\xB6\x81\x42\r\n");
}

}  // namespace
}  // namespace zunvelo
