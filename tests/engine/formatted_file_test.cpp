/*
 * Takes a list of elements through to a finished file on disk and checks how the output name is
 * formed, how new content replaces old, and what a failure reports and leaves behind. Each test
 * works in a folder of its own, and listing that folder shows whether a temporary file was left.
 * Some tests go through writeFormattedFile or writeFormattedFileTo; others drive AtomicFileWriter
 * in its order of open, write and commit, or DeferredClose directly. A writer dropped without a
 * commit must leave the target as it was. The file size limit, the signal handler and the switch
 * that refuses unnamed files belong to the whole process, so the tests that change them put them
 * back.
 */
#include "engine/output/formatted_output.h"
#include "platform/atomic_file_writer.h"
#include "platform/deferred_close.h"
#include "platform/whole_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include "platform/windows_error_text.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zunvelo::engine {
namespace {

namespace fs = std::filesystem;

using test::rec;

// Goes through std::u8string so that the text is read as UTF-8 on every platform; a plain char
// string would be taken in the system's narrow encoding on Windows.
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
platform::Message cannotWrite(const fs::path& target, const std::string& why,
                              platform::MessageId id = platform::MessageId::CannotWrite) {
    return {.id = id, .file = platform::displayPath(target), .detail = why};
}

// An input path and the path expected for it. Only pointers are kept, so both must be literals or
// live as long.
struct PathCase {
    const char8_t* input;
    const char8_t* formatted;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its input path
// instead of dumping the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << bytesOf(c.input); }

class FormattedPathTest : public ::testing::TestWithParam<PathCase> {};

// Only the last component is searched: /a.b/notes gets the marker at its end, while c.tar.gz gets
// it before .gz. A leading full stop counts, so .profile becomes .整形済.profile. The C:\a.b\notes
// case holds on POSIX too, so a backslash must end the folder part even where the system takes it
// for an ordinary character.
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

// The text of a PDF is no PDF: its name ends in .txt, whatever the input's extension.
TEST(FormattedPdfPathTest, ReplacesTheExtensionByTxt) {
    // Just the last extension is dropped, so c.tar.gz gives c.tar.整形済.txt. A name without one,
    // like scan, still gains .txt, and paper.txt comes out as it does under the default naming.
    const PathCase cases[] = {
        {u8"/home/u/paper.pdf", u8"/home/u/paper.整形済.txt"},
        {u8"/home/u/Paper.PDF", u8"/home/u/Paper.整形済.txt"},
        {u8"/a.b/scan", u8"/a.b/scan.整形済.txt"},
        {u8"/home/u/paper.txt", u8"/home/u/paper.整形済.txt"},
        {u8"c.tar.gz", u8"c.tar.整形済.txt"},
        {u8"C:\\a.b\\論文.pdf", u8"C:\\a.b\\論文.整形済.txt"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(bytesOf(formattedPath(u8path(c.input), FormattedName::TextExtension).u8string()),
                  bytesOf(c.formatted))
            << bytesOf(c.input);
}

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
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(result.begin(), result.end());
        return result;
    }

    // Must stay declared before m_dir: members are initialised in declaration order, and m_dir is
    // read from this one.
    test::TemporaryFolder m_folder{"zunvelo-engine"};
    const fs::path m_dir = m_folder.path();
};

const ElementList kList{rec(u"sec", u"1. 序論"), rec(u"", u"本文。")};
// kList in normal mode and code page 932: the tag "sec" is left out, each character beyond ASCII
// takes two bytes, and both records end in CR LF, 17 bytes in all.
const std::string kNormalBytes = "1. \x8F\x98\x98\x5F\r\n\x96\x7B\x95\xB6\x81\x42\r\n";

TEST_F(FormattedFileTest, WritesBesideTheInputAndReplacesAnEarlierRun) {
    // The input is never created. Its path serves only to derive the output name, which is why the
    // folder holds a single file at the end.
    const fs::path input = m_dir / "paper.txt";
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    // At 35 bytes this is longer than the 17 that replace it, so overwriting in place without
    // truncation would leave a visible tail.
    writeBytes(output, "an earlier, longer formatted file\r\n");

    OutputResult result = writeFormattedFile(input, kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::None);
    EXPECT_EQ(result.path, output);
    EXPECT_EQ(result.characters.replaced, 0u);
    EXPECT_EQ(readBytes(output), kNormalBytes);

    // The second run replaces what the first one wrote. The ligature has no form in the code page
    // and becomes one '?', counted once, after the tab that follows the empty tag.
    result = writeFormattedFile(input, {rec(u"", u"\uFB01")}, OutputMode::Extended);
    EXPECT_EQ(result.outcome.failure, platform::Failure::None);
    EXPECT_EQ(result.characters.replaced, 1u);
    EXPECT_EQ(readBytes(output), "\t?\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}

TEST_F(FormattedFileTest, PathLengthLimitCountsUtf16Units) {
    // Folders of Japanese names: more bytes than UTF-16 units, so the limit must count units.
    fs::path folder = m_dir;
    const std::u8string part(u8"日本語の論文フォルダ");  // 10 units, 30 bytes
    for (int i = 0; i < 8; ++i) folder /= fs::path(part + part);
    fs::create_directories(folder);
    // Each of the 8 levels adds a separator and 20 units, hence 21, where UTF-8 needs 61 bytes.
    // The native size of m_dir counts bytes on POSIX, which equals its UTF-16 length as long as
    // the temporary path is ASCII.
    const std::size_t folderUnits = m_dir.native().size() + 8 * 21;

    const auto inputOfLength = [&](std::size_t units) {
        // The 5 are the separator and ".txt", so the whole input path comes to exactly `units`.
        // The subtraction is unsigned: for 255 units it leaves 82 minus the length of m_dir, so
        // the temporary folder's path may not be longer than that.
        return folder / ("/" + std::string(units - folderUnits - 5, 'p') + ".txt").substr(1);
    };
    // The marker .整形済 adds 4 units, so this input gives a formatted path of 259 units, which is
    // still accepted.
    const fs::path longest = inputOfLength(255);
    const OutputResult written = writeFormattedFile(longest, kList, OutputMode::Normal);
    EXPECT_EQ(written.outcome.failure, platform::Failure::None) << written.outcome.message;
    EXPECT_EQ(readBytes(formattedPath(longest)), kNormalBytes);

    // One more 'p' makes the formatted path 260 units, which is refused. The limit applies to the
    // output path, not to the input's, and the message names the output accordingly.
    const fs::path tooLong = inputOfLength(256);
    const OutputResult refused = writeFormattedFile(tooLong, kList, OutputMode::Normal);
    EXPECT_EQ(refused.outcome.failure, platform::Failure::NameTooLong);
    EXPECT_EQ(refused.outcome.message.id, platform::MessageId::NameTooLong);
    EXPECT_EQ(refused.outcome.message.file, platform::displayPath(formattedPath(tooLong)));
    EXPECT_FALSE(fs::exists(formattedPath(tooLong)));
}

// The folder "gone" is never made, neither here nor by the writer: a missing parent is an error.
// The message names the formatted file rather than the input that was passed in.
TEST_F(FormattedFileTest, MissingFolderIsReportedWithTheFileAndTheSystemReason) {
    const OutputResult result =
        writeFormattedFile(m_dir / "gone" / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
    EXPECT_EQ(result.outcome.message,
              cannotWrite(m_dir / "gone" / u8path(u8"paper.整形済.txt"),
                          systemText("No such file or directory", 3 /* ERROR_PATH_NOT_FOUND */)));
}

TEST_F(FormattedFileTest, FolderOfTheFormattedNameStaysUntouched) {
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    fs::create_directory(output);
    // A file inside makes damage visible: had the folder been emptied or replaced, this content
    // would be lost.
    writeBytes(output / "inside", "kept");

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
    // The failure kind is the general one; the message id is what tells the user that a folder
    // holds the name.
    EXPECT_EQ(result.outcome.message.id, platform::MessageId::TargetIsFolder);
    EXPECT_EQ(readBytes(output / "inside"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}

// Folder permissions, links without privileges and file modes are POSIX matters.
#ifndef _WIN32
TEST_F(FormattedFileTest, ReadOnlyFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // The folder can still be listed and searched, so names resolve, but no entry can be created
    // or renamed in it.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
    EXPECT_EQ(result.outcome.message,
              cannotWrite(m_dir / u8path(u8"paper.整形済.txt"), "Permission denied"));
}

TEST_F(FormattedFileTest, ALinkedFormattedFileIsWrittenThrough) {
    // The user keeps the formatted file elsewhere and links it beside the input.
    fs::create_directory(m_dir / "keep");
    writeBytes(m_dir / "keep" / "real.txt", "older text\r\n");
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    // The link text is relative, so it has to be resolved from the link's own folder and not from
    // the working directory.
    fs::create_symlink(fs::path("keep") / "real.txt", output);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::None) << result.outcome.message;
    // A rename onto the link itself would turn it into a plain file and leave real.txt with its
    // older text.
    EXPECT_TRUE(fs::is_symlink(output));
    EXPECT_EQ(readBytes(m_dir / "keep" / "real.txt"), kNormalBytes);
    EXPECT_EQ(names(), (std::vector<std::string>{"keep", output.filename().string()}));
}

// A folder that anyone may write to lets anyone plant a link at the formatted name. In a
// sticky one, a link is followed only when it is ours or the folder owner's; elsewhere any.
TEST_F(FormattedFileTest, ALinkInASharedFolderIsFollowedOnlyWhenItIsTrusted) {
    const uid_t me = ::geteuid();
    const uid_t other = me == 65534 ? 65533 : 65534;  // nobody, unless that is us
    // Who owns the folder and the link in it, the folder's mode, and whether a write through the
    // link is expected to reach the file it points to.
    struct Case {
        const char* folder;
        fs::perms mode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const fs::perms shared = fs::perms::all | fs::perms::sticky_bit;
    const Case cases[] = {
        {"own link", shared, me, me, true},
        {"another user's link", shared, me, other, false},
        {"the folder owner's link", shared, other, other, true},
        {"not sticky", fs::perms::all, me, other, true},
        {"sticky, not world-writable", fs::perms::owner_all | fs::perms::sticky_bit, me, other,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Giving files to another user takes root. Without it just the "own link" case runs, and
        // the others are passed over instead of failing.
        if ((c.folderOwner != me || c.linkOwner != me) && me != 0) continue;  // needs root
        const fs::path folder = m_dir / c.folder;
        // The victim lies outside the shared folder, so the link is that folder's sole entry and
        // the count of 1 below also shows that no temporary file stayed there.
        const fs::path victim = m_dir / (std::string(c.folder) + ".victim");
        const fs::path link = folder / u8path(u8"paper.整形済.txt");
        fs::create_directory(folder);
        writeBytes(victim, "victim\r\n");
        fs::create_symlink(victim, link);
        // lchown changes the link itself, where chown would follow it to the victim. A group of -1
        // leaves the group as it is.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
        // Set explicitly because the mode that create_directory gives passes through the umask,
        // which commonly removes write permission for others.
        fs::permissions(folder, c.mode);

        const OutputResult result =
            writeFormattedFile(folder / "paper.txt", kList, OutputMode::Normal);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        if (c.followed) {
            EXPECT_EQ(result.outcome.failure, platform::Failure::None) << result.outcome.message;
            EXPECT_EQ(readBytes(victim), kNormalBytes);
        } else {
            EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
            // The refusal is the writer's own decision and not a failed system call, so the detail
            // is empty.
            EXPECT_EQ(result.outcome.message,
                      cannotWrite(link, "", platform::MessageId::LinkNotFollowed));
            EXPECT_EQ(readBytes(victim), "victim\r\n");
        }
    }
}

// As on a system or file system without unnamed files.
struct UnnamedFilesRefused {
    // The switch is static and thus holds for every NewFile in the process. Tying it to an object
    // resets it even when an ASSERT leaves the test early. The destructor sets false and not the
    // earlier value, so two of these must not be nested.
    UnnamedFilesRefused() { platform::NewFile::setUnnamedFilesRefusedForTesting(true); }
    ~UnnamedFilesRefused() { platform::NewFile::setUnnamedFilesRefusedForTesting(false); }
    // A copy would turn the switch off when it is destroyed, while the original still relies on
    // it.
    UnnamedFilesRefused(const UnnamedFilesRefused&) = delete;
    UnnamedFilesRefused& operator=(const UnnamedFilesRefused&) = delete;
};

TEST_F(FormattedFileTest, WhereUnnamedFilesAreRefusedANamedOneDoesTheSameJob) {
    const UnnamedFilesRefused refused;
    const fs::path target = m_dir / "out.txt";
    writeBytes(target, "earlier run\r\n");
    // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a mode
    // that was not carried over would show.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    {
        platform::AtomicFileWriter file(target);
        ASSERT_TRUE(file.open()) << file.error();
        file.write("new\r\n", 5);
        EXPECT_EQ(names().size(), 2u);  // the named temporary file beside the target
        ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(readBytes(target), "new\r\n");
    EXPECT_EQ(fs::status(target).permissions(), mode);
    {
        // Leaves the scope without a commit. The destructor has to remove the named temporary
        // file, and the target keeps the content of the commit before.
        platform::AtomicFileWriter abandoned(target);
        ASSERT_TRUE(abandoned.open()) << abandoned.error();
        abandoned.write("lost\r\n", 6);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(readBytes(target), "new\r\n");
}

// Root replacing a user's formatted file gives it back to that user; a user who may not
// give a file away writes it all the same and says whose it now is.
TEST_F(FormattedFileTest, AReplacedFileKeepsItsOwnerOrSaysItCouldNot) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
    constexpr uid_t kUser = 12345;
    constexpr gid_t kGroup = 23456;
    const fs::path output = m_dir / "out.txt";
    writeBytes(output, "earlier run\r\n");
    ASSERT_EQ(::chown(output.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);

    // A file made by root belongs to root, so the owner, group and mode of the old file have to be
    // carried over to its replacement. An empty notice says that this worked.
    const OutputResult kept = writeFormattedFileTo(output, kList, OutputMode::Normal);
    EXPECT_EQ(kept.outcome.failure, platform::Failure::None) << kept.outcome.message;
    EXPECT_TRUE(kept.notice.empty());
    struct stat info {};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_gid, kGroup);
    // The mask drops the file type bits and keeps the permissions along with setuid, setgid and
    // sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Another user, in a folder and on a file anyone may write.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
    // Renaming over the file needs write permission on the folder alone, but the writer refuses a
    // target that the user may not write, so the file itself is opened up as well.
    ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    // The change of user happens in a child: once root is given up this way it cannot be regained,
    // and the checks after it need the parent unchanged.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, which runs no destructors. Otherwise its copy of the fixture
    // could remove the folder that the parent has yet to examine.
    if (child == 0) {
        ::close(said[0]);
        // The group must change first, since setgid to a foreign group fails once the process is
        // no longer root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const OutputResult result = writeFormattedFileTo(output, kList, OutputMode::Normal);
        // A failed expectation in the child would never reach the parent's test result, so the
        // outcome travels through the pipe as text and is compared there.
        const std::string notice =
            !result.outcome.ok()
                ? "failed"
                : fillMessageForm("{file}|{owner}|{group}|{detail}", result.notice);
        ::_exit(::write(said[1], notice.data(), notice.size()) < 0 ? 3 : 0);
    }
    ::close(said[1]);
    std::string notice;
    char buffer[512];
    // Reads until the end of the pipe, which comes only because the parent has closed its own
    // write end. Reading before waitpid also keeps the child from blocking on a full pipe.
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;)
        notice.append(buffer, static_cast<std::size_t>(got));
    ::close(said[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The owner and group are those the old file had and the child could not restore: 12345 and
    // 23456, not the child's own 65534.
    EXPECT_EQ(notice, output.string() + "|12345|23456|Operation not permitted");
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(readBytes(output), kNormalBytes);
}

TEST_F(FormattedFileTest, AReplacedFileKeepsItsPermissions) {
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "earlier run\r\n");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(output, mode);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::None) << result.outcome.message;
    EXPECT_EQ(fs::status(output).permissions(), mode);
    EXPECT_EQ(readBytes(output), kNormalBytes);
}
#endif

TEST_F(FormattedFileTest, FilesCommittedTogetherEachReplaceTheirTargetWhole) {
    // Two folders, a target replaced and new ones, a file left uncommitted until the end,
    // and a writer that never opened: it stays failed and the others are not held up.
    const fs::path other = m_dir / "other";
    fs::create_directory(other);
    const std::vector<fs::path> inputs = {m_dir / "a.txt", m_dir / "b.txt", other / "c.txt"};
    writeBytes(formattedPath(inputs[1]), "earlier run\r\n");
    std::vector<OutputResult> results;
    // With Commit::Later the bytes are written but the target is untouched. The open writer is
    // handed over in `uncommitted`, and `results` must keep it alive until the batch commit.
    for (const fs::path& input : inputs)
        results.push_back(writeFormattedFile(input, kList, OutputMode::Normal,
                                             OutputEncoding::Cp932, FormattedName::KeepExtension,
                                             Commit::Later));
    platform::AtomicFileWriter missing(m_dir / "gone" / "x.txt");
    EXPECT_FALSE(missing.open());
    for (const OutputResult& result : results) {
        ASSERT_EQ(result.outcome.failure, platform::Failure::None) << result.outcome.message;
        ASSERT_TRUE(result.uncommitted);
    }
    EXPECT_EQ(readBytes(formattedPath(inputs[1])), "earlier run\r\n");

    // These are borrowed pointers; the results own the writers. The failed one comes first, so the
    // good ones are reached only if the batch goes on past it.
    std::vector<platform::AtomicFileWriter*> files = {&missing};
    for (const OutputResult& result : results) files.push_back(result.uncommitted.get());
    platform::AtomicFileWriter::commitTogether(files);

    EXPECT_FALSE(missing.error().empty());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // The outcome in each result dates from the writing. How the commit went is told by the
        // writer's own error(), where an empty message means success.
        EXPECT_EQ(results[i].uncommitted->error(), platform::Message{}) << i;
        EXPECT_EQ(readBytes(formattedPath(inputs[i])), kNormalBytes) << i;
    }
    EXPECT_EQ(names().size(), 3u);  // two formatted files and the other folder
}

TEST_F(FormattedFileTest, TheOldContentOfCommittedTargetsIsClosed) {
    // A batch commit defers the freeing of replaced content to a thread of its own: a close
    // it forgot would keep a descriptor, and the content's disk space, for good.
    if (!test::openHandleCount()) GTEST_SKIP() << "no count of open descriptors";
    const auto openDescriptors = [] { return *test::openHandleCount(); };
    const std::vector<fs::path> inputs = {m_dir / "a.txt", m_dir / "b.txt", m_dir / "c.txt"};
    std::vector<long> counts;
    // The first round serves as the baseline, so a descriptor opened once and kept does not count
    // as a leak. One forgotten close per file would add 3 in every round.
    for (int round = 0; round < 3; ++round) {
        std::vector<OutputResult> results;
        for (const fs::path& input : inputs) {
            writeBytes(formattedPath(input), "earlier run " + std::to_string(round) + "\r\n");
            results.push_back(writeFormattedFile(input, kList, OutputMode::Normal,
                                                 OutputEncoding::Cp932,
                                                 FormattedName::KeepExtension, Commit::Later));
            ASSERT_TRUE(results.back().uncommitted) << results.back().outcome.message;
        }
        std::vector<platform::AtomicFileWriter*> files;
        for (const OutputResult& result : results) files.push_back(result.uncommitted.get());
        platform::AtomicFileWriter::commitTogether(files);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(results[i].uncommitted->error(), platform::Message{}) << i;
            EXPECT_EQ(readBytes(formattedPath(inputs[i])), kNormalBytes) << i;
        }
        // The order matters: the writers go first, then the pending closes are awaited, and only
        // then is the count steady enough to compare.
        results.clear();
        platform::DeferredClose::awaitDeferredCloses();
        counts.push_back(static_cast<long>(openDescriptors()));
    }
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
}

TEST_F(FormattedFileTest, ManyDeferredClosesLeaveNoDescriptorOpen) {
    // More closes than the deferred-close thread keeps at once: those beyond are closed at
    // once, the others by the thread, and none stays open.
    if (!test::openHandleCount()) GTEST_SKIP() << "no count of open descriptors";
    const auto openDescriptors = [] { return *test::openHandleCount(); };
    // Closes still pending from earlier tests would raise the starting count and make the final
    // comparison fail.
    platform::DeferredClose::awaitDeferredCloses();
    const auto before = openDescriptors();
    for (int i = 0; i < 600; ++i) {
        // Three files serve all 600 turns: turn i opens kept0, kept1 or kept2 by i mod 3, and the
        // first three turns create them. Opening the same file again still yields a separate
        // descriptor.
        const fs::path file = m_dir / ("kept" + std::to_string(i % 3));
        if (i < 3) writeBytes(file, "earlier\r\n");
        platform::DeferredClose target(file);
        ASSERT_TRUE(target.isOpen()) << i;
        // The object gives up its handle at once, whether the thread closes it later or this call
        // does so itself.
        target.closeLater();
        EXPECT_FALSE(target.isOpen());
    }
    platform::DeferredClose::awaitDeferredCloses();
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FormattedFileTest, AReadOnlyFormattedFileIsRefusedNotReplaced) {
#ifndef _WIN32
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
#endif
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "protected\r\n");
    // The folder stays writable, so on POSIX a rename over this file would succeed. The refusal
    // therefore has to come from a check of the file itself.
    fs::permissions(output, fs::perms::owner_read);

    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", kList, OutputMode::Normal);
    EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
    EXPECT_EQ(result.outcome.message,
              cannotWrite(output, systemText("Permission denied", 5 /* ERROR_ACCESS_DENIED */)));
    EXPECT_EQ(readBytes(output), "protected\r\n");
}

#ifndef _WIN32
TEST_F(FormattedFileTest, FullDiskKeepsTheEarlierFormattedFile) {
    // A file size limit makes writes fail the way a full disk does.
    const fs::path output = m_dir / u8path(u8"paper.整形済.txt");
    writeBytes(output, "earlier run\r\n");
    ElementList big;
    // Nine characters of two bytes and CR LF make 20 bytes a record, 400,000 in all, far above the
    // limit of 4096 set below.
    for (int i = 0; i < 20000; ++i) big.push_back(rec(u"", u"長い行の本文です。"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. While it is ignored, the write fails with EFBIG
    // instead, which is the "File too large" expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. With the hard limit unchanged, an ordinary user may raise it
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const OutputResult result = writeFormattedFile(m_dir / "paper.txt", big, OutputMode::Normal);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.outcome.failure, platform::Failure::CannotWrite);
    // The error names the target the user knows, although the write that failed went to the
    // temporary file.
    EXPECT_EQ(result.outcome.message, cannotWrite(output, "File too large"));
    EXPECT_EQ(readBytes(output), "earlier run\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{output.filename().string()});
}
#endif

#ifdef __linux__
// The temporary file has no name until it is complete, where the folder's file system has
// such files; `names()` then never shows it.
class UnnamedTemporaryTest : public FormattedFileTest {
protected:
    void SetUp() override {
        // Support for O_TMPFILE depends on the file system, so it is tried in the very folder the
        // tests use. The probe is never linked to a name and vanishes when closed. A skip in SetUp
        // also keeps the test body from running.
        const int fd = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) GTEST_SKIP() << "the file system has no unnamed files";
        ::close(fd);
        writeBytes(m_target, "earlier run\r\n");
    }

    const fs::path m_target = m_dir / "out.txt";
    const std::vector<std::string> m_onlyTarget{"out.txt"};
};

TEST_F(UnnamedTemporaryTest, NoNameAppearsWhileTheBytesAreWritten) {
    platform::AtomicFileWriter file(m_target);
    ASSERT_TRUE(file.open()) << file.error();
    file.write("new ", 4);
    // With unnamed files refused, the folder shows two names at this same point.
    EXPECT_EQ(names(), m_onlyTarget);
    file.write("content\r\n", 9);
    EXPECT_EQ(names(), m_onlyTarget);
    EXPECT_EQ(readBytes(m_target), "earlier run\r\n");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(names(), m_onlyTarget);
    EXPECT_EQ(readBytes(m_target), "new content\r\n");
}

TEST_F(UnnamedTemporaryTest, ANewFileTakesItsNameAndOneThatAppearedMeanwhileIsReplaced) {
    const fs::path fresh = m_dir / "fresh.txt";
    platform::AtomicFileWriter created(fresh);
    ASSERT_TRUE(created.open()) << created.error();
    created.write("first\r\n", 7);
    ASSERT_TRUE(created.commit()) << created.error();
    EXPECT_EQ(readBytes(fresh), "first\r\n");

    const fs::path raced = m_dir / "raced.txt";
    platform::AtomicFileWriter late(raced);
    ASSERT_TRUE(late.open()) << late.error();
    late.write("ours\r\n", 6);
    // The name was free when the writer opened and is taken now. A hard link cannot take over an
    // existing name, so the commit has to go by a temporary name and a rename, and that name must
    // be gone from the list below.
    writeBytes(raced, "someone else's\r\n");
    ASSERT_TRUE(late.commit()) << late.error();
    EXPECT_EQ(readBytes(raced), "ours\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"fresh.txt", "out.txt", "raced.txt"}));
}

TEST_F(UnnamedTemporaryTest, AWriterKilledMidWriteLeavesNothingBehind) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes a large file slowly, and says so once the first megabyte is in.
        ::close(ready[0]);
        platform::AtomicFileWriter file(m_target);
        if (!file.open()) ::_exit(1);
        const std::string chunk(1 << 20, 'x');
        file.write(chunk.data(), chunk.size());
        if (::write(ready[1], "w", 1) != 1) ::_exit(1);
        for (;;) {
            // Never commits and never stops, so the signal is sure to arrive with the file
            // unfinished.
            file.write(chunk.data(), 4096);
            ::usleep(1000);
        }
    }
    ::close(ready[1]);
    char said = 0;
    // The read gives 1 only once the child has written its megabyte. If the child exits early, the
    // pipe ends and the read gives 0.
    const bool writing = ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
    EXPECT_EQ(names(), m_onlyTarget);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the child has been killed and reaped, so a failure here leaves no process
    // running.
    ASSERT_TRUE(writing) << "the child did not start writing";
    // SIGKILL cannot be caught, so none of the child's own code cleaned up. The unnamed file went
    // when the system closed its last descriptor.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(names(), m_onlyTarget);
    EXPECT_EQ(readBytes(m_target), "earlier run\r\n");
}

#endif

// A run killed between naming its finished file and the rename leaves a temporary name; a
// later run in that folder removes it once it is old, and nothing else.
TEST_F(FormattedFileTest, OldTemporaryFilesOfAKilledRunAreRemovedByTheNext) {
    // These are as old as the file to be removed, so age alone must not decide. What matches is
    // the prefix, exactly twelve lower-case hexadecimal digits and ".tmp", with nothing after it.
    const std::vector<std::string> kept{
        ".zunvelo-0123456789ab.tmp.keep",  // not the exact name
        ".zunvelo-0123456789AB.tmp",       // upper-case digits are not ours
        ".zunvelo-123.tmp",
        "notes.tmp",
    };
    const std::string fresh = ".zunvelo-fedcba987654.tmp";  // perhaps another run's
    const std::string left = ".zunvelo-0123456789ab.tmp";
    // Age is taken from the modification time. The test leaves the exact threshold open: two days
    // is old enough, and a file just written is not.
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const std::string& name : kept) {
        writeBytes(m_dir / name, "x");
        fs::last_write_time(m_dir / name, twoDaysAgo);
    }
    writeBytes(m_dir / fresh, "x");
    writeBytes(m_dir / left, "x");
    fs::last_write_time(m_dir / left, twoDaysAgo);

    const fs::path target = m_dir / "out.txt";
    // An ordinary write into the folder is what sets off the clean-up; there is no separate call
    // for it.
    ASSERT_EQ(writeFormattedFileTo(target, kList, OutputMode::Normal).outcome.failure,
              platform::Failure::None);
    std::vector<std::string> expected = kept;
    expected.push_back(fresh);
    expected.push_back("out.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
}

// No marker is inserted into a path given this way. In extended mode the first record shows its
// tag before the tab, and the second, whose tag is empty, begins with the tab.
TEST_F(FormattedFileTest, ExplicitTargetIsWrittenAsGiven) {
    const fs::path target = m_dir / "out.txt";
    const OutputResult result = writeFormattedFileTo(target, kList, OutputMode::Extended);
    EXPECT_EQ(result.outcome.failure, platform::Failure::None);
    EXPECT_EQ(readBytes(target), "sec\t1. \x8F\x98\x98\x5F\r\n\t\x96\x7B\x95\xB6\x81\x42\r\n");
}

}  // namespace
}  // namespace zunvelo::engine
