// Reading the file itself: what the user is told when it cannot be read.

#include "decode/pdf_text_reader.h"
#include "decode/text_decoder.h"
#include "platform/whole_file.h"
#include "support/test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows_error_text.h"
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zunvelo::decode {
namespace {

namespace fs = std::filesystem;

// The system's wording for a file that is not there.
std::string missingFileText() {
#ifdef _WIN32
    return platform::windowsErrorText(ERROR_FILE_NOT_FOUND);
#else
    return "No such file or directory";
#endif
}

// The system's wording for a folder where a file was expected.
std::string folderText() {
#ifdef _WIN32
    return platform::windowsErrorText(336);  // ERROR_DIRECTORY_NOT_SUPPORTED
#else
    return "Is a directory";
#endif
}

class FileReadingTest : public ::testing::Test {
protected:
    zunvelo::test::TemporaryFolder m_folder{"zunvelo-decode"};
    const fs::path m_dir = m_folder.path();
};

TEST_F(FileReadingTest, AFileThatCannotBeReadIsAnErrorWithTheSystemsReason) {
    const fs::path folder = m_dir / "folder.txt";
    fs::create_directory(folder);
    struct Case {
        fs::path path;
        platform::MessageId id;
        std::string reason;
    };
    for (const Case& c :
         {Case{m_dir / "missing.txt", platform::MessageId::ReadFailed, missingFileText()},
          Case{folder, platform::MessageId::InputIsFolder, folderText()}}) {
        SCOPED_TRACE(c.path.string());
        TextDecoder decoder;
        std::u16string text;
        const platform::Outcome status = decoder.readTextFile(c.path, text, 50001);
        EXPECT_EQ(status.failure, platform::Failure::CannotRead);
        EXPECT_EQ(status.message.id, c.id);
        EXPECT_EQ(status.message.file, c.path.string());
        EXPECT_EQ(status.message.detail, c.reason);
        EXPECT_TRUE(text.empty());
        // No page was chosen, so the caller keeps its requested one.
        EXPECT_EQ(decoder.codePage(), 0);
    }
}

// Permissions and memory limits of POSIX systems.
#ifndef _WIN32
TEST_F(FileReadingTest, AFileWithoutReadPermissionIsAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path locked = m_dir / "locked.txt";
    std::ofstream(locked) << "text";
    fs::permissions(locked, fs::perms::none);
    TextDecoder decoder;
    std::u16string text;
    const platform::Outcome status = decoder.readTextFile(locked, text, 932);
    EXPECT_EQ(status.failure, platform::Failure::CannotRead);
    EXPECT_NE(status.message.detail.find("Permission denied"), std::string::npos)
        << status.message.detail;
}

// Runs in a child process: exits with 0 when the read is refused as too large, with the
// file's whole size in the message.
[[noreturn]] void readWithOneGibibyteOfMemory(const fs::path& path) {
    const rlim_t oneGibibyte = rlim_t{1} << 30;
    const rlimit limit{oneGibibyte, oneGibibyte};
    ::setrlimit(RLIMIT_AS, &limit);
    TextDecoder decoder;
    std::u16string text;
    const platform::Outcome status = decoder.readTextFile(path, text, 932);
    const bool refused = status.failure == platform::Failure::TooLarge &&
                         status.message.size == 5368709121 && text.empty();
    std::_Exit(refused ? 0 : 1);
}

// A file of 5 GiB (sparse, so it costs no disk) in a process allowed 1 GiB of memory: an
// error that gives the whole 64-bit size, neither a crash nor a file read as its low 32 bits.
TEST_F(FileReadingTest, AFileTooLargeForMemoryIsAnErrorNotACrash) {
    if (!zunvelo::test::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    const fs::path huge = m_dir / "huge.txt";
    std::ofstream(huge) << "a";
    fs::resize_file(huge, (std::uintmax_t{5} << 30) + 1);
    EXPECT_EXIT(readWithOneGibibyteOfMemory(huge), ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(FileReadingTest, ANameInJapaneseIsReadAndNamedInErrors) {
    const fs::path named = m_dir / fs::u8path("論文.txt");
    std::ofstream(named, std::ios::binary) << "\x82\xA0";
    TextDecoder decoder;
    std::u16string text;
    ASSERT_TRUE(decoder.readTextFile(named, text, 932).ok());
    EXPECT_EQ(text, u"あ");

    const platform::Outcome status =
        decoder.readTextFile(m_dir / fs::u8path("無い.txt"), text, 932);
    EXPECT_NE(status.message.file.find("無い.txt"), std::string::npos) << status.message.file;
}

TEST_F(FileReadingTest, AnUnsupportedPageNamesTheFile) {
    TextDecoder decoder;
    std::u16string text;
    const platform::Outcome status =
        decoder.readTextFile(test::fixturePath("ascii.txt"), text, 12345);
    EXPECT_EQ(status.failure, platform::Failure::NotSupported);
    EXPECT_EQ(status.message.id, platform::MessageId::CodePageNotSupported);
    EXPECT_NE(status.message.file.find("ascii.txt"), std::string::npos) << status.message.file;
    EXPECT_EQ(status.message.codePage, 12345);
    EXPECT_EQ(status.message.codePageName, "12345");
}

TEST_F(FileReadingTest, AFileItsHeadLeavesOnDiskIsNotReadFurther) {
    // A PDF is left for its reader, which takes it from the disk; any other file is read
    // whole, its head and the rest alike, and so is a pipe, which only gives its bytes once.
    const platform::HeadCheck pdfHead{kPdfHeadBytes, &PdfTextReader::isPdf};
    const std::string body = zunvelo::test::readFile(test::fixturePath("ja_cp932.txt"));
    std::string longText;
    while (longText.size() < 3 * kPdfHeadBytes) longText += body;
    struct Case {
        const char* name;
        std::string bytes;
        bool leftOnDisk;
    };
    const std::vector<Case> cases{
        {"PdfLongerThanTheHead", "%PDF-1.5\n" + longText, true},
        {"PdfAfterLeadingJunk", std::string(kPdfLeadingJunk, ' ') + "%PDF-1.5\n" + longText, true},
        {"ShortPdf", "%PDF-1.5\n", true},
        {"TextLongerThanTheHead", longText, false},
        {"MarkPastTheHead", longText + "%PDF-1.5\n", false},
        {"ShortText", body.substr(0, 20), false},
        {"Empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / c.name;
        zunvelo::test::writeFile(file, c.bytes);
        const platform::FileBytes read = platform::readWholeFile(file, 1 << 20, pdfHead);
        ASSERT_TRUE(read.outcome.ok()) << read.outcome.message.detail;
        EXPECT_EQ(read.leftOnDisk, c.leftOnDisk);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
                  c.leftOnDisk ? "" : c.bytes);
    }
#ifndef _WIN32
    const fs::path pipe = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string pdf = "%PDF-1.5\n" + longText;
    std::thread writer([&] { zunvelo::test::writeFile(pipe, pdf); });
    const platform::FileBytes piped = platform::readWholeFile(pipe, 1 << 20, pdfHead);
    writer.join();
    EXPECT_FALSE(piped.leftOnDisk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(piped.bytes.data()), piped.bytes.size()),
              pdf);
#endif
}

TEST_F(FileReadingTest, ALargeFileReadInPartsHasEveryByteInOrder) {
    // Each part of the file at its own place: bytes that count up tell a part read to the
    // wrong place or twice; an odd size leaves the last part longer than the others.
    std::string bytes(platform::kParallelReadBytes + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    const fs::path file = m_dir / "large.txt";
    zunvelo::test::writeFile(file, bytes);
    const platform::HeadCheck pdfHead{kPdfHeadBytes, &PdfTextReader::isPdf};
    for (const unsigned threads : {1U, 2U, 3U, 4U, 15U}) {
        for (const bool withHead : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, head " << withHead);
            const platform::FileBytes read = platform::readWholeFile(
                file, bytes.size(), withHead ? pdfHead : platform::HeadCheck{}, threads);
            ASSERT_TRUE(read.outcome.ok()) << read.outcome.message;
            EXPECT_TRUE(std::string_view(reinterpret_cast<const char*>(read.bytes.data()),
                                         read.bytes.size()) == bytes);
        }
    }
    // A file beyond the limit is refused as before.
    EXPECT_EQ(platform::readWholeFile(file, bytes.size() - 1, {}, 4).outcome.failure,
              platform::Failure::TooLarge);
}

}  // namespace
}  // namespace zunvelo::decode
