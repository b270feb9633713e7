// Runs the real zunvelo-cli on small files in a temporary folder: report lines, exit
// status, and the bytes of every file it writes (or must not write).
#include "child_process.h"
#include "engine/output/formatted_output.h"
#include "settings/rule_preset.h"
#include "settings/settings_store.h"

#include "support/test_support.h"
#include "version.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;
using testing::runChild;

// The cp932 bytes of a UTF-8 text, so fixtures read as the Japanese they hold.
std::string sjis(const std::string& utf8) {
    // Throws on a character that cp932 lacks, so a mistyped fixture stops the test instead of
    // quietly losing text.
    const iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not cp932: " + utf8);
    // iconv has lowered outLeft by the bytes it wrote. For "序論", six bytes of UTF-8, the buffer
    // holds 6 * 2 + 8 = 20 bytes, four are written, 16 are left, and the string shrinks to 4.
    out.resize(out.size() - outLeft);
    return out;
}

using zunvelo::test::readFile;

// Every file of a folder with its bytes: what a run that must touch nothing compares.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Keyed by full path and sorted by the map, so the order in which the folder is listed does
    // not matter. The link test comes first because is_regular_file() follows links. A named pipe
    // falls to the last branch and is recorded without being opened, which would wait for a
    // writer.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        files[entry.path().string()] = entry.is_symlink()        ? "<link>"
                                       : entry.is_regular_file() ? readFile(entry.path())
                                                                 : "<dir>";
    return files;
}

// Four lines that show the main effects at once: a numbered heading, a sentence broken over two
// lines, and a page number. In cp932 they take 9 + 6 + 8 + 7 = 30 bytes.
const std::string kPaperUtf8 = "1. 序論\r\n本文\r\nです。\r\n--3--\r\n";
// The heading stays on its own line, the two halves of the sentence become one line, and the page
// number is followed by an empty line.
const std::string kNormalUtf8 = "1. 序論\r\n本文です。\r\n--3--\r\n\r\n";
// The same text in extended mode: a kind tag and a tab lead each line, and body text has an empty
// tag. The empty line at the end therefore becomes a lone tab.
const std::string kExtendedUtf8 = "sec\t1. 序論\r\n\t本文です。\r\nfoo\t--3--\r\n\t\r\n";
// The input's extension gives way to ".整形済.txt", so paper.txt and paper.pdf both lead to this
// name.
const std::string kFormattedName = "paper.整形済.txt";

// Gives each test a temporary folder of its own. The tool runs with that folder as its working
// directory while the test process stays where it is, so tests pass short names to the tool but
// reach the files through m_dir.
class CliEndToEnd : public ::testing::Test {
protected:
    zunvelo::test::TemporaryFolder m_folder{"zunvelo-cli"};

    // Binary mode keeps line ends and cp932 bytes as given. An existing file is replaced, which
    // the tests use to plant older results and to restore inputs.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read(const std::string& name) const { return readFile(m_dir / name); }
    bool exists(const std::string& name) const { return fs::exists(m_dir / name); }

    // Runs the tool in the temporary folder, so report lines show the short names.
    ChildResult cli(const std::vector<std::string>& args, const std::string& input = {},
                    const std::map<std::string, std::string>& environment = {}) const {
        // The child enters m_dir before execv, so ZUNVELO_CLI_PATH has to be an absolute path.
        return runChild(ZUNVELO_CLI_PATH, args, input, environment, m_dir.string());
    }
    // The same from a shell line that sets up the tool's surroundings (limits, redirections);
    // in it, "$0" "$@" is the tool with `args`.
    ChildResult cliFromShell(const std::string& line, const std::vector<std::string>& args) const {
        // With "sh -c", the first argument after the line becomes $0 and the rest "$@", so names
        // with spaces reach the tool unsplit. Lines that use exec put the tool in the shell's
        // place, and its exit status arrives unchanged.
        std::vector<std::string> shellArgs{"-c", line, ZUNVELO_CLI_PATH};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return runChild("/bin/sh", shellArgs, {}, {}, m_dir.string());
    }

    // Initialised from m_folder, so it must stay declared after it.
    const fs::path m_dir = m_folder.path();
};

// With "-o -" the formatted text takes standard output and the report line moves to standard
// error. Kind names are accepted in any case, as SECTION, title and Section show. With Section
// off, the heading counts as body text and runs into the sentence: "1. 序論本文です。". With the Title
// rule "^本文$", the second line is taken out of the paragraph and "です。" is left as a body line of
// its own.
TEST_F(CliEndToEnd, RunsOfTheToolAndTheBytesTheyWrite) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;        // standard input
        std::string out;          // standard output, exactly
        std::string err;          // standard error, exactly
        std::string writtenName;  // the file expected to appear ("" for none)
        std::string writtenBytes;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"defaults", {"--defaults", "paper.txt"}, "", "o\tpaper.txt\n", "",
         kFormattedName, sjis(kNormalUtf8)},
        {"extended mode", {"--defaults", "--mode", "extended", "paper.txt"}, "",
         "o\tpaper.txt\n", "", kFormattedName, sjis(kExtendedUtf8)},
        {"a kind switched off", {"--defaults", "--use=SECTION=0", "paper.txt"}, "",
         "o\tpaper.txt\n", "", kFormattedName, sjis("1. 序論本文です。\r\n--3--\r\n\r\n")},
        {"a rule of the command line",
         {"--defaults", "--use", "title=1", "--rule", "Title=^本文$", "--mode=extended", "paper.txt"},
         "", "o\tpaper.txt\n", "", kFormattedName,
         sjis("sec\t1. 序論\r\ntit\t本文\r\n\tです。\r\nfoo\t--3--\r\n\t\r\n")},
        {"an empty rule keeps the pattern", {"--defaults", "--rule", "Section=", "paper.txt"}, "",
         "o\tpaper.txt\n", "", kFormattedName, sjis(kNormalUtf8)},
        {"UTF-8 output", {"--defaults", "--output-encoding", "utf-8", "paper.txt"}, "",
         "o\tpaper.txt\n", "", kFormattedName, kNormalUtf8},
        {"a named output file", {"--defaults", "-o", "out.bin", "paper.txt"}, "",
         "o\tpaper.txt\n", "", "out.bin", sjis(kNormalUtf8)},
        {"through a link", {"--defaults", "-o", "link.bin", "paper.txt"}, "",
         "o\tpaper.txt\n", "", "linked.bin", sjis(kNormalUtf8)},
        {"standard output", {"--defaults", "-o", "-", "paper.txt"}, "", sjis(kNormalUtf8),
         "o\tpaper.txt\n", "", ""},
        {"standard input to standard output", {"--defaults", "--mode", "extended", "-o", "-", "-"},
         sjis(kPaperUtf8), sjis(kExtendedUtf8), "o\t-\n", "", ""},
        {"a code page named for the input", {"--defaults", "--encoding", "932", "paper.txt"}, "",
         "o\tpaper.txt\n", "", kFormattedName, sjis(kNormalUtf8)},
        {"detection writes nothing", {"--detect", "paper.txt", "bom.txt", "-"}, "\xEF\xBB\xBF" "abc",
         "932\tpaper.txt\n65001\tbom.txt\n65001\t-\n", "", "", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, since many cases write the same name and an older
        // result could pass for a new one.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        write("paper.txt", sjis(kPaperUtf8));
        write("bom.txt", "\xEF\xBB\xBF" + kPaperUtf8);
        // The link's target does not exist yet. The case "through a link" expects linked.bin to be
        // created and the link itself to remain.
        fs::create_symlink("linked.bin", m_dir / "link.bin");
        const auto before = snapshot(m_dir);

        const ChildResult result = cli(c.args, c.input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        auto after = snapshot(m_dir);
        if (!c.writtenName.empty()) {
            EXPECT_EQ(read(c.writtenName), c.writtenBytes);
            // The expected file is checked above and taken out here, so the comparison below
            // covers the rest: the inputs are unchanged and no temporary file is left behind.
            after.erase((m_dir / c.writtenName).string());
        }
        EXPECT_EQ(after, before) << "files other than the expected one changed";
        EXPECT_TRUE(fs::is_symlink(m_dir / "link.bin"));
    }
}

// One missing file and one folder stand between two good files. The good ones must still be
// formatted, and the exit status is 1 because some input failed.
TEST_F(CliEndToEnd, AnUnreadableFileGetsXAndKeepsItsOlderFormattedFile) {
    write("a.txt", sjis(kPaperUtf8));
    // A result without its input: were the output opened before the input is read, this older text
    // would be lost.
    write("gone.整形済.txt", "older result\r\n");
    fs::create_directory(m_dir / "folder.txt");
    write("b.txt", sjis(kPaperUtf8));

    const ChildResult result =
        cli({"--defaults", "-j", "2", "a.txt", "gone.txt", "folder.txt", "b.txt"});
    EXPECT_EQ(result.exitCode, 1);
    std::istringstream lines(result.out);
    std::vector<std::string> report;
    for (std::string line; std::getline(lines, line);) report.push_back(line);
    // The checks below index report[0] to report[3], so a wrong count has to end the test here.
    ASSERT_EQ(report.size(), 4u) << result.out;
    // The lines follow the order of the arguments even though "-j 2" may finish the files in
    // another order.
    EXPECT_EQ(report[0], "o\ta.txt");
    EXPECT_TRUE(report[1].starts_with("x\tgone.txt\t")) << report[1];
    // The name column fills positions 2 to 9 and a tab follows at 10. Searching from 10 skips that
    // column, so a hit must lie in the reason.
    EXPECT_NE(report[1].find("gone.txt", 10), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(report[2].starts_with("x\tfolder.txt\t")) << report[2];
    EXPECT_EQ(report[3], "o\tb.txt");
    EXPECT_EQ(read("gone.整形済.txt"), "older result\r\n");
    EXPECT_FALSE(exists("folder.整形済.txt"));
    EXPECT_EQ(read("b.整形済.txt"), sjis(kNormalUtf8));

    // Detection shares the report's form and status: the missing file gets "x" with a reason, and
    // the next file is still detected.
    const ChildResult detection = cli({"--detect", "gone.txt", "a.txt"});
    EXPECT_EQ(detection.exitCode, 1);
    EXPECT_TRUE(detection.out.starts_with("x\tgone.txt\t")) << detection.out;
    EXPECT_TRUE(detection.out.ends_with("\n932\ta.txt\n")) << detection.out;
}

TEST_F(CliEndToEnd, APatternTooComplexForALineGetsXAndWritesNothing) {
    // Cubic in the length of the line: without a bound on the searching this run would
    // take hours.
    write("long.txt", "1. A\n" + std::string(30000, 'a') + "\n");
    // An ordinary file after the difficult one: giving up on one text must not end the batch.
    write("b.txt", sjis(kPaperUtf8));
    // The line has 30,000 letters and the rule wants 99,999 of them, so it cannot match. The
    // search would still try each start with each length of the lazy part before it could say so.
    const ChildResult result =
        cli({"--defaults", "--rule", "Section=[[:alpha:]]\\w*?a{99999}$", "long.txt", "b.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "x\tlong.txt\tSection: the pattern is too complex for this text (line 2)\n"
              "o\tb.txt\n");
    EXPECT_FALSE(exists("long.整形済.txt"));
}

TEST_F(CliEndToEnd, TheNameLengthLimitCountsTheWholePath) {
    // A file named from its own folder: its formatted file's full path is one unit over
    // the limit, so it gets "x" just as the window would give it for the same file. The
    // window's message exists only in Japanese: the tool gives its English first.
    const std::string formattedSuffix = ".整形済.txt";  // 8 UTF-16 units
    fs::path dir = m_dir;
    while (dir.u16string().size() < 200) dir /= std::string(40, 'd');
    // The loop above adds 41 units a turn, the separator included, and stops at 200 or more. From
    // a short temporary folder the path thus ends between 200 and 240 units, which leaves room for
    // a stem of at least 11.
    fs::create_directories(dir);
    // Fills the path up to exactly 260 units: the folder, 1 for the separator, the stem and 8 for
    // the suffix. With a folder of 215 units the stem gets 260 - 215 - 1 - 8 = 36 letters.
    const std::string stem(260 - dir.u16string().size() - 1 - 8, 'n');
    std::ofstream(dir / (stem + ".txt"), std::ios::binary) << sjis(kPaperUtf8);
    // Checks the arithmetic in UTF-16 units. In UTF-8 bytes the suffix alone is 14 long, so
    // counting bytes would give another total.
    ASSERT_EQ((dir / (stem + formattedSuffix)).u16string().size(), 260u);

    // Runs in the long folder and passes just the short name, so the limit can be noticed only if
    // the tool works out the full path itself.
    const ChildResult result =
        runChild(ZUNVELO_CLI_PATH, {"--defaults", stem + ".txt"}, "", {}, dir.string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "x\t" + stem +
                              ".txt\tthe formatted file's name would be longer than 260 "
                              "characters, so it was not saved ("
                              "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存"
                              "できませんでした。)\n");
    EXPECT_FALSE(fs::exists(dir / (stem + formattedSuffix)));
}

TEST_F(CliEndToEnd, UsageErrorsTouchNoFile) {
    write("paper.txt", sjis(kPaperUtf8));
    // An older result in the place where the output would go, so that an early overwrite shows in
    // the snapshot.
    write(kFormattedName, "older result\r\n");
    // In order: an unknown kind, an unclosed group, a switch that is not 0 or 1, an unknown code
    // page, one output for two inputs, a rule that does not compile although --detect needs no
    // rules, and an unknown option after the file name. Each must be refused with status 2 before
    // any file is written.
    const std::vector<std::vector<std::string>> cases{
        {"--rule", "Figure=^図", "paper.txt"},
        {"--rule", "Section=([0-9]+", "paper.txt"},
        {"--use", "Section=yes", "paper.txt"},
        {"--encoding", "99999", "paper.txt"},
        {"-o", "out.txt", "paper.txt", "paper.txt"},
        {"--detect", "--rule", "Title=*", "paper.txt"},
        {"paper.txt", "--frobnicate"},
    };
    const auto before = snapshot(m_dir);
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ChildResult result = cli(args);
        EXPECT_EQ(result.exitCode, 2);
        // Standard output is kept for report lines, so a usage error leaves it empty and speaks on
        // standard error.
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("zunvelo-cli: ")) << result.err;
        EXPECT_EQ(snapshot(m_dir), before);
    }
    // The pattern's error names the kind and where the library stopped.
    const std::string err = cli({"--rule", "Section=([0-9]+", "paper.txt"}).err;
    EXPECT_NE(err.find("Section"), std::string::npos) << err;
    EXPECT_NE(err.find("position"), std::string::npos) << err;
    // Of a long pattern it quotes only the part around that place.
    const std::string longPattern = std::string(3000, 'a') + ")" + std::string(3000, 'b');
    const std::string longErr = cli({"--rule", "Section=" + longPattern, "paper.txt"}).err;
    // The quote is 80 characters wide: 40 before the place, the parenthesis itself and 39 after
    // it, with dots on both sides for what was cut.
    EXPECT_NE(longErr.find(" at position 3000 in \"..." + std::string(40, 'a') + ")" +
                           std::string(39, 'b') + "...\"\n"),
              std::string::npos)
        << longErr;
    // The pattern has 6,001 characters, so this bound fails if the message repeats it in full
    // anywhere.
    EXPECT_LT(longErr.size(), 300u) << longErr;
}

TEST_F(CliEndToEnd, ALargeBatchStaysWithinTheDescriptorsAProcessMayHave) {
    // Files done ahead of a slow group commit each keep their formatted file open; a batch
    // larger than the process's limit on open files must still format every file.
    std::vector<std::string> args{"-j", "4"};
    // 600 files against 256 descriptors: the run cannot pass by holding all its outputs open.
    for (int i = 0; i < 600; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        write(name, sjis(kPaperUtf8));
        args.push_back(name);
    }
    // The shell lowers the limit for itself, and exec carries it over to the tool. The test
    // process keeps its own limit.
    const ChildResult result = cliFromShell("ulimit -n 256 && exec \"$0\" \"$@\"", args);
    EXPECT_EQ(result.exitCode, 0) << result.out.substr(0, 400);
    // One report line per file. With no "x" line among them, all 600 were formatted.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 600);
    EXPECT_EQ(result.out.find("x\t"), std::string::npos);
}

TEST_F(CliEndToEnd, ProposeTellsARuleAndTheLinesItTakes) {
    write("paper.txt", sjis("1. 序論\r\n本文です。\r\n\r\n2. 方法\r\n2.1 データ\r\n"));
    const auto before = snapshot(m_dir);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    const std::vector<Case> cases{
        {{"--propose", "Section", "--lines", "1", "paper.txt"}, 0, "^[0-9]+\\.\\s+\n1\n4\n"},
        {{"--propose", "section", "--lines=5", "--not-lines", "1,4", "paper.txt"},
         0,
         "^[0-9]+\\.[0-9]+\\s+\n5\n"},
        {{"--propose", "Section", "--lines", "1", "--not-lines", "1", "paper.txt"}, 1, ""},
        {{"--propose", "Section", "--lines", "6", "paper.txt"}, 2, ""},
        {{"--propose", "Sentence", "--lines", "1", "paper.txt"}, 2, ""},
        {{"--propose", "Section", "paper.txt"}, 2, ""},
        {{"--lines", "1", "paper.txt"}, 2, ""},
    };
    for (const Case& c : cases) {
        // Reads three arguments, so a new case needs at least that many.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const ChildResult result = cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(snapshot(m_dir), before);
    }
    // Standard input is read like a file.
    EXPECT_EQ(cli({"--propose", "Section", "--lines", "4", "-"},
                  sjis("1. 序論\r\n本文\r\n\r\n2. 方法\r\n"))
                  .out,
              "^[0-9]+\\.\\s+\n1\n4\n");
}

TEST_F(CliEndToEnd, SavedSettingsAreUsedAndNeverWritten) {
    // XDG_CONFIG_HOME has to be set before the tests run, since a path cannot be built from a null
    // pointer. The child inherits it, so the test and the tool look at the same file.
    const fs::path settingsFile = fs::path(std::getenv("XDG_CONFIG_HOME")) / "zunvelo/zunvelo.conf";
    write("paper.txt", sjis(kPaperUtf8));
    // Without saved settings the rules are the defaults, and reading creates nothing.
    EXPECT_EQ(cli({"paper.txt"}).exitCode, 0);
    EXPECT_EQ(read(kFormattedName), sjis(kNormalUtf8));
    // A run that merely reads settings must not leave a settings file behind.
    EXPECT_FALSE(fs::exists(settingsFile));

    settings::Configuration saved = settings::Configuration::builtIn();
    saved.mode = engine::OutputMode::Extended;
    saved.uses[static_cast<std::size_t>(engine::ElementKind::Section)] = false;
    // Saved patterns take part as well as switches: this one takes the "--3--" line, which is
    // tagged "foo" below.
    saved.patterns[static_cast<std::size_t>(engine::ElementKind::Footer)] = u"^--[0-9]+--$";
    saved.patterns[static_cast<std::size_t>(engine::ElementKind::Header)] =
        u"[";  // does not compile: the kind stays unset
    // Saved under the same name the tool reads, so the tool finds these values without any option.
    settings::SettingsStore("zunvelo").save(saved);
    ASSERT_TRUE(fs::exists(settingsFile));
    // The bytes are kept so that the runs below can be shown to leave the file as it was.
    const std::string settingsBefore = readFile(settingsFile);

    // A saved pattern that does not compile costs its kind and a warning, not the run. The other
    // saved values still hold: extended tags appear, and the heading joins the body because
    // Section is off.
    const ChildResult withSaved = cli({"paper.txt"});
    EXPECT_EQ(withSaved.exitCode, 0);
    EXPECT_NE(withSaved.err.find("Header"), std::string::npos) << "a warning names the bad pattern";
    EXPECT_EQ(read(kFormattedName), sjis("\t1. 序論本文です。\r\nfoo\t--3--\r\n\t\r\n"));

    // The saved file still lies there, so the normal output shows that --defaults passes it over.
    EXPECT_EQ(cli({"--defaults", "paper.txt"}).exitCode, 0);
    EXPECT_EQ(read(kFormattedName), sjis(kNormalUtf8));
    EXPECT_EQ(readFile(settingsFile), settingsBefore);
    // The settings folder is not part of m_dir and outlasts the test. A file left here would
    // change later runs that use saved settings.
    fs::remove(settingsFile);
}

TEST_F(CliEndToEnd, ARuleSetFileStandsInForTheSavedSettings) {
    const fs::path windowSettings =
        fs::path(std::getenv("XDG_CONFIG_HOME")) / "zunvelo/zunvelo.conf";
    // Saved rules that must not show through. With Footer off, "--3--" would lose its tag or its
    // own line, so a leak would be visible in both outputs below.
    settings::Configuration saved = settings::Configuration::builtIn();
    saved.uses[static_cast<std::size_t>(engine::ElementKind::Footer)] = false;
    settings::SettingsStore("zunvelo").save(saved);
    settings::Configuration lab = settings::Configuration::builtIn();
    lab.mode = engine::OutputMode::Extended;
    lab.uses[static_cast<std::size_t>(engine::ElementKind::Section)] = false;
    // A rule set file has the same form as the saved settings but may lie anywhere. The space in
    // its name also checks that the name is taken whole.
    settings::SettingsStore::atFile(m_dir / "lab rules.ini").save(lab);
    write("paper.txt", sjis(kPaperUtf8));
    fs::create_directory(m_dir / "folder");

    // The mode and the switched-off Section come from the file, and the footer tag shows that the
    // saved Footer=off had no say.
    EXPECT_EQ(cli({"--settings", "lab rules.ini", "paper.txt"}).exitCode, 0);
    EXPECT_EQ(read(kFormattedName), sjis("\t1. 序論本文です。\r\nfoo\t--3--\r\n\t\r\n"));
    // Without saved rules taking part.
    EXPECT_EQ(cli({"--no-saved-settings", "paper.txt"}).exitCode, 0);
    // With neither the file nor the saved settings, the built-in rules are back, footer included.
    EXPECT_EQ(read(kFormattedName), sjis(kNormalUtf8));

    // A missing file, a folder in place of a file, and two sources of rules at once. Each is a
    // usage error that names --settings; falling back quietly to other rules would format the
    // paper wrongly.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--settings", "missing.ini", "paper.txt"},
             {"--settings", "folder", "paper.txt"},
             {"--settings", "lab rules.ini", "--defaults", "paper.txt"},
         }) {
        SCOPED_TRACE(args[1]);
        const auto before = snapshot(m_dir);
        const ChildResult result = cli(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.starts_with("zunvelo-cli: --settings")) << result.err;
        EXPECT_EQ(snapshot(m_dir), before);
    }
    // Removed because later tests share this settings folder.
    fs::remove(windowSettings);
}

// A ready rule set stands in for the saved rules: a manual's dotted sections are headings,
// its numbered steps are not.
TEST_F(CliEndToEnd, AReadyRuleSetStandsInForTheSavedSettings) {
    const ChildResult list = cli({"--list-presets"});
    EXPECT_EQ(list.exitCode, 0);
    // The names come from the library's own table, so a new set is expected in the list without a
    // change here.
    for (const settings::RulePreset& preset : settings::rulePresets())
        EXPECT_NE(list.out.find(std::string(preset.name) + "\t"), std::string::npos) << list.out;

    // Two numbered lines that differ only in form: "2.1." is a section of the manual, while "1."
    // is a step and has to stay body text.
    write("manual.txt", "Chapter 2. Basics\n2.1. Console\n1. Open the lid\nand look.\n");
    EXPECT_EQ(cli({"--preset", "manual", "--mode", "extended", "manual.txt"}).exitCode, 0);
    // The step and its next line are joined as "lidand" because --latin-words was not given, so no
    // space is put between them. The input's bare line feeds come out as CR LF.
    EXPECT_EQ(read("manual.整形済.txt"),
              "chp\tChapter 2. Basics\r\nsec\t2.1. Console\r\n\t1. Open the lidand look.\r\n");

    // An unknown set, then a set together with each of the two other sources of rules. The message
    // starts with --preset in all three.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--preset", "no-such-layout", "manual.txt"},
             {"--preset", "manual", "--defaults", "manual.txt"},
             {"--preset", "manual", "--settings", "manual.txt", "manual.txt"},
         }) {
        SCOPED_TRACE(args[1]);
        const auto before = snapshot(m_dir);
        const ChildResult result = cli(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.starts_with("zunvelo-cli: --preset")) << result.err;
        EXPECT_EQ(snapshot(m_dir), before);
    }
}

TEST_F(CliEndToEnd, SavedSettingsThatCannotBeUsedGiveAWarningAndTheBuiltInValues) {
    const fs::path settingsFile = fs::path(std::getenv("XDG_CONFIG_HOME")) / "zunvelo/zunvelo.conf";
    // Messages quote the path in single quotes, so the expected texts below are built from this.
    const std::string file = "'" + settingsFile.string() + "'";
    write("paper.txt", sjis(kPaperUtf8));
    struct Case {
        const char* what;
        // Called inside the loop, after the previous case's file is gone and its folder exists;
        // mkfifo would fail on a name already in use.
        std::function<void()> make;
        std::string err;
        std::string formatted;
    };
    // The damage decides how much is dropped. A value of the wrong type costs that value alone:
    // Section falls back to '1', while the extended mode from the same file still holds, hence the
    // extended output. A file that cannot be parsed, or is not a regular file, is dropped whole
    // and gives the normal output.
    const std::vector<Case> cases{
        {"a value of the wrong type",
         [&] {
             zunvelo::test::writeFile(settingsFile, "[Section]\nUse=yes\n[Mode]\nSelected=拡張\n");
         },
         "zunvelo-cli: warning: the saved value Section/Use in " + file +
             " is of the wrong type; the built-in value '1' is used\n",
         sjis(kExtendedUtf8)},
        {"a file it cannot parse",
         [&] { zunvelo::test::writeFile(settingsFile, "[Mode\nSelected=拡張\n"); },
         "zunvelo-cli: warning: cannot read the saved settings " + file +
             "; the built-in settings are used\n",
         sjis(kNormalUtf8)},
        // Reading it would wait for a writer for ever.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(settingsFile.c_str(), 0600), 0); },
         "zunvelo-cli: warning: cannot read the saved settings " + file +
             ": not a regular file; the built-in settings are used\n",
         sjis(kNormalUtf8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(settingsFile);
        fs::create_directories(settingsFile.parent_path());
        c.make();
        const ChildResult result = cli({"paper.txt"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.err);
        // Also shows that --defaults does not open the file: with the pipe in place, reading it
        // would never return.
        EXPECT_EQ(read(kFormattedName), c.formatted);
        // Without the saved settings there is nothing to warn of.
        EXPECT_EQ(cli({"--defaults", "paper.txt"}).err, "");
    }
    // The last case leaves a pipe here, which later runs would find as their saved settings.
    fs::remove(settingsFile);
}

TEST_F(CliEndToEnd, EachFileOfABatchIsDetectedOnItsOwn) {
    // The byte order mark makes this file UTF-8, and the next one is cp932. "-j 1" has them
    // handled one after the other, so a code page kept from the first would garble the second.
    write("bom.txt", "\xEF\xBB\xBF本文\n");
    write("plain.txt", sjis("本文です。\r\n"));
    const ChildResult result = cli({"--defaults", "-j", "1", "bom.txt", "plain.txt"});
    EXPECT_EQ(result.out, "o\tbom.txt\no\tplain.txt\n");
    EXPECT_EQ(read("bom.整形済.txt"), sjis("本文\r\n"));
    EXPECT_EQ(read("plain.整形済.txt"), sjis("本文です。\r\n"));
}

TEST_F(CliEndToEnd, DetectionTellsThePageTheFileIsReadWith) {
    // The first 10,000 bytes are ASCII; the en dash after them decides, for --detect too.
    std::string text;
    while (text.size() < 12000) text += "An English text with a long ASCII head.\n";
    // The loop adds 40 bytes a turn and stops at 12,000 after 300 lines, which puts the dash at
    // offset 12,009. The literal is split because the digits of "712" would otherwise be read as
    // part of the escape \x93.
    write("late.txt", text + "pages 701\xE2\x80\x93"
                             "712\n");
    // 65001 is the code page number of UTF-8.
    EXPECT_EQ(cli({"--detect", "late.txt"}).out, "65001\tlate.txt\n");
    ASSERT_EQ(cli({"--defaults", "--output-encoding", "65001", "late.txt"}).exitCode, 0);
    // The three bytes of the dash survive whole, so formatting read the file with the same page
    // that detection had named.
    EXPECT_NE(read("late.整形済.txt")
                  .find("701\xE2\x80\x93"
                        "712"),
              std::string::npos);
}

TEST_F(CliEndToEnd, CharactersCp932LacksAreCountedOrKeptInUtf8) {
    // The literal is split after the byte order mark because c, a and f are hexadecimal digits and
    // would extend the escape \xBF.
    write("x.txt", "\xEF\xBB\xBF"
                   "caf\xC3\xA9 \xF0\x9F\x98\x80\n");  // "café 😀"
    // The third column counts the characters lost, here just the emoji. The é was written as a
    // plain e, which is told as "best-fit 1" and not counted. In UTF-8 nothing is lost, and the
    // columns are absent.
    EXPECT_EQ(cli({"--defaults", "x.txt"}).out, "o\tx.txt\t1\t😀 U+1F600 ×1; best-fit 1\n");
    EXPECT_EQ(read("x.整形済.txt"), "cafe ?\r\n");
    EXPECT_EQ(cli({"--defaults", "--output-encoding", "65001", "x.txt"}).out, "o\tx.txt\n");
    EXPECT_EQ(read("x.整形済.txt"), "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n");
}

TEST_F(CliEndToEnd, NearestCharactersAndTheReportOfWhatIsLeft) {
    // A text file keeps '?' unless asked; the report names what became '?' apart from the
    // characters written as close ones.
    write("n.txt",
          "\xEF\xBB\xBF"
          "\xE2\x80\xA2 \xEF\xAC\x81le \xE2\x80\xA2 caf\xC3\xA9 \xF0\x9F\x98\x80\n");  // "• ﬁle •
                                                                                       // café 😀"
    EXPECT_EQ(cli({"--defaults", "n.txt"}).out,
              "o\tn.txt\t4\t• U+2022 ×2, ﬁ U+FB01 ×1, 😀 U+1F600 ×1; best-fit 1\n");
    EXPECT_EQ(read("n.整形済.txt"), "? ?le ? cafe ?\r\n");
    // Now the bullets become the cp932 middle dot and the ligature becomes "fi". Those are the 3
    // under "nearest", and 4 - 3 = 1 lost character remains.
    EXPECT_EQ(cli({"--defaults", "--nearest-characters", "n.txt"}).out,
              "o\tn.txt\t1\t😀 U+1F600 ×1; best-fit 1; nearest 3\n");
    EXPECT_EQ(read("n.整形済.txt"), "\x81\x45 file \x81\x45 cafe ?\r\n");
    // Of two opposite options the later one wins, so the report is that of the first run again.
    EXPECT_EQ(cli({"--defaults", "--nearest-characters", "--no-nearest-characters", "n.txt"}).out,
              "o\tn.txt\t4\t• U+2022 ×2, ﬁ U+FB01 ×1, 😀 U+1F600 ×1; best-fit 1\n");
}

TEST_F(CliEndToEnd, SpacesBetweenJapaneseCharactersGoOnlyWhenAsked) {
    // Holds both sorts of space: between two Japanese characters, and between Japanese and Latin
    // ones.
    write("j.txt", sjis("佐藤 健 と Ken の 論文\r\n"));
    cli({"--defaults", "j.txt"});
    // Without the option the text comes out as it went in.
    EXPECT_EQ(read("j.整形済.txt"), sjis("佐藤 健 と Ken の 論文\r\n"));
    cli({"--defaults", "--join-japanese-spaces", "j.txt"});
    // The spaces in "佐藤 健 と" and "の 論文" go, while those around "Ken" stay because one neighbour is
    // Latin.
    EXPECT_EQ(read("j.整形済.txt"), sjis("佐藤健と Ken の論文\r\n"));
    // Latin words took them out before the switch was one of its own, and still do
    // unless it is off.
    cli({"--defaults", "--latin-words", "j.txt"});
    EXPECT_EQ(read("j.整形済.txt"), sjis("佐藤健と Ken の論文\r\n"));
    cli({"--defaults", "--latin-words", "--no-join-japanese-spaces", "j.txt"});
    // The explicit "no" overrides what --latin-words brings with it.
    EXPECT_EQ(read("j.整形済.txt"), sjis("佐藤 健 と Ken の 論文\r\n"));
}

TEST_F(CliEndToEnd, ParallelRunsMatchASequentialOne) {
    std::vector<std::string> args{"--defaults", "--mode", "extended"};
    // File i has i + 1 lines. The growing sizes make it likely that two workers finish out of
    // order.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        std::string text;
        for (int line = 0; line <= i; ++line)
            text +=
                line % 7 == 0 ? std::to_string(line % 9 + 1) + ". 見出し\r\n" : "本文の行。\r\n";
        write(name, sjis(text));
        args.push_back(name);
    }
    const auto sequentialArgs = [&] {
        auto a = args;
        a.insert(a.begin(), {"-j", "1"});
        return a;
    }();
    const ChildResult sequential = cli(sequentialArgs);
    // Taken before the parallel run, which writes to the same names.
    const auto sequentialFiles = snapshot(m_dir);
    // Gives the number attached to the option, while the sequential run gives it as a separate
    // argument.
    const ChildResult parallel = cli([&] {
        auto a = args;
        a.insert(a.begin(), "-j2");
        return a;
    }());
    EXPECT_EQ(parallel.exitCode, 0);
    // Equal text means equal order too: the report does not follow the order in which files get
    // done.
    EXPECT_EQ(parallel.out, sequential.out);
    EXPECT_EQ(snapshot(m_dir), sequentialFiles);
}

TEST_F(CliEndToEnd, FileNamesAreBytesWhateverTheLocale) {
    write("論文.txt", sjis(kPaperUtf8));
    for (const char* locale : {"C.UTF-8", "ja_JP.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        // The result of the previous locale is removed, so each run has to write the file itself.
        fs::remove(m_dir / "論文.整形済.txt");
        const ChildResult result = cli({"--defaults", "論文.txt"}, {}, {{"LC_ALL", locale}});
        EXPECT_EQ(result.out, "o\t論文.txt\n");
        EXPECT_EQ(read("論文.整形済.txt"), sjis(kNormalUtf8));
    }
    // A name in Shift-JIS bytes, not UTF-8, keeps its bytes on disk; the report, which is
    // UTF-8 text, escapes the bytes that are no UTF-8 as it escapes control characters.
    const std::string sjisName = sjis("論文") + ".txt";
    write(sjisName, sjis(kPaperUtf8));
    EXPECT_EQ(cli({"--defaults", sjisName}).out, "o\t\\x98_\\x95\\xb6.txt\n");
    // On disk the stem keeps its cp932 bytes, and the suffix is added to them in UTF-8.
    EXPECT_EQ(read(sjis("論文") + ".整形済.txt"), sjis(kNormalUtf8));
}

TEST_F(CliEndToEnd, ANameWithALineBreakKeepsItsReportOnOneLine) {
    write("two\nlines.txt", sjis(kPaperUtf8));
    write("tab\t.txt", sjis(kPaperUtf8));
    const ChildResult result = cli({"--defaults", "two\nlines.txt", "tab\t.txt", "gone\n.txt"});
    EXPECT_EQ(result.exitCode, 1);
    // The break is shown as a backslash and "n", the tab as a backslash and "t". A raw tab would
    // look like the start of another column to whoever splits the line.
    EXPECT_TRUE(result.out.starts_with("o\ttwo\\nlines.txt\no\ttab\\t.txt\nx\tgone\\n.txt\t"))
        << result.out;
    // Three files and three line ends: neither a name nor the failure's reason may add one.
    EXPECT_EQ(std::ranges::count(result.out, '\n'), 3) << result.out;
    EXPECT_EQ(read("two\nlines.整形済.txt"), sjis(kNormalUtf8));
    EXPECT_EQ(cli({"--detect", "two\nlines.txt"}).out, "932\ttwo\\nlines.txt\n");
}

TEST_F(CliEndToEnd, AnotherUsersLinkInASharedFolderIsNotWrittenThrough) {
    // Giving a link to another owner is a privileged act, so the test is skipped for an ordinary
    // user.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser";
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    // Writable by all with the sticky bit, like /tmp: anyone may put a link there under a name
    // that somebody else is about to write.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    write("paper.txt", sjis(kPaperUtf8));
    write("victim.txt", "victim\r\n");
    // One link waits at the formatted name beside the input, the other at a name given with -o, so
    // both ways of choosing the target are covered.
    for (const std::string name : {"paper.整形済.txt", "out.txt"}) {
        fs::create_symlink(m_dir / "victim.txt", shared / name);
        // lchown changes the owner of the link itself; chown would follow it and change
        // victim.txt.
        ASSERT_EQ(::lchown((shared / name).c_str(), 65534, 65534), 0);
    }
    fs::copy_file(m_dir / "paper.txt", shared / "paper.txt");
    const auto before = snapshot(m_dir);

    const std::string refusal = "': another user's link in a shared folder; not followed\n";
    const ChildResult beside = cli({"--defaults", "shared/paper.txt"});
    EXPECT_EQ(beside.exitCode, 1);
    // The reason shows the full path for a name the tool derived, but the path as typed for one
    // given with -o.
    EXPECT_EQ(beside.out,
              "x\tshared/paper.txt\tcannot write '" + (shared / kFormattedName).string() + refusal);
    const ChildResult named = cli({"--defaults", "-o", "shared/out.txt", "paper.txt"});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.out, "x\tpaper.txt\tcannot write 'shared/out.txt" + refusal);
    // Covers the bytes of victim.txt as well as the two links, which have to stay in place.
    EXPECT_EQ(snapshot(m_dir), before);
}

TEST_F(CliEndToEnd, TheBundledSampleFormats) {
    fs::copy_file(fs::path(ZUNVELO_SAMPLES_DIR) / "sample-paper.txt", m_dir / "sample-paper.txt");
    const ChildResult result = cli({"--defaults", "--mode", "extended", "--output-encoding",
                                    "utf-8", "-o", "-", "sample-paper.txt"});
    EXPECT_EQ(result.exitCode, 0);
    // The formatted text has standard output here, so the report line is found on standard error.
    EXPECT_EQ(result.err, "o\tsample-paper.txt\n");
    // Picks out a header, sections of two depths and a footer instead of comparing the whole text.
    // The footer keeps the form feed that ends its page, before the line end.
    for (const char* line : {"hea\t11 日本語処理研究 2024\r\n", "sec\t1. はじめに\r\n",
                             "sec\t2.1 行の分類\r\n", "foo\t--1--\f\r\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
}

TEST_F(CliEndToEnd, TheReflowOptionsKeepParagraphsAndJoinWords) {
    // Two hyphens at line ends that need opposite treatment: "imple-" and "mentation" are one
    // split word, while "well-" and "known" are a compound that keeps its hyphen. The "3" before
    // the form feed is a page number between two paragraphs.
    test::writeFile(m_dir / "paper.txt",
                    "Reflow of running text\n"
                    "The running text of a paper is printed in lines of about the same\n"
                    "width, and a hyphen at the end of a line may split a word: imple-\n"
                    "mentation, or join the parts of a compound such as well-\n"
                    "known words.\n"
                    "\n"
                    "3\n"
                    "\f\n"
                    "An implementation reads the text as a reader does and keeps its\n"
                    "paragraphs.\n");
    const ChildResult result =
        cli({"--defaults", "--keep-paragraphs", "--latin-words", "--mode", "extended",
             "--output-encoding", "utf-8", "-o", "-", "paper.txt"});
    EXPECT_EQ(result.exitCode, 0);
    // Lines of a paragraph are joined with a space, and the short first line stays a paragraph of
    // its own. The page number becomes a footer, and the line with the form feed leaves nothing
    // behind.
    EXPECT_EQ(result.out,
              "\tReflow of running text\r\n"
              "\tThe running text of a paper is printed in lines of about the same width, and a "
              "hyphen at the end of a line may split a word: implementation, or join the parts "
              "of a compound such as well-known words.\r\n"
              "foo\t3\r\n"
              "\tAn implementation reads the text as a reader does and keeps its "
              "paragraphs.\r\n");
}

TEST_F(CliEndToEnd, OutputThatCannotBeWrittenEndsInAMessageAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string err;  // standard error, exactly
        bool formats;     // the formatted file is written all the same
    };
    // The system's text for a full device, which is what a write to /dev/full reports.
    const std::string full = "No space left on device";
    // clang-format off
    const std::vector<Case> cases{
        {{"--detect", "paper.txt"}, "zunvelo-cli: cannot write the report: " + full + "\n", false},
        {{"--defaults", "paper.txt"}, "zunvelo-cli: cannot write the report: " + full + "\n", true},
        {{"--help"}, "zunvelo-cli: cannot write the help text: " + full + "\n", false},
        {{"--version"}, "zunvelo-cli: cannot write the version: " + full + "\n", false},
        // The formatted text's failure is the file's "x", told once.
        {{"--defaults", "-o", "-", "paper.txt"},
         "x\tpaper.txt\tcannot write 'standard output': " + full + "\n", false},
    };
    // clang-format on
    write("paper.txt", sjis(kPaperUtf8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // The second case writes the formatted file, so it is removed before each run for the
        // check on `formats` to speak of that run.
        fs::remove(m_dir / kFormattedName);
        // Only standard output goes to the full device; standard error still reaches the test. In
        // the second case the paper is formatted and just the report is lost, yet the status is 1
        // so that a script notices.
        const ChildResult result = cliFromShell(R"(exec "$0" "$@" >/dev/full)", c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(exists(kFormattedName), c.formats);
    }
}

TEST_F(CliEndToEnd, StandardInputTooLargeForMemoryGetsX) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "address space cannot be limited here";
    // An endless input in a small address space: reading it must fail, not abort.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--detect", "-"}, {"--defaults", "-o", "out.txt", "-"}}) {
        SCOPED_TRACE(args[1]);
        // The shell counts this limit in units of 1024 bytes, so the tool has about 293 MiB for an
        // input that never ends.
        const ChildResult result =
            cliFromShell(R"(ulimit -v 300000 && exec "$0" "$@" </dev/zero)", args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        // Even with "-o out.txt" the "x" line goes to standard output, since the text itself is
        // headed for a file.
        EXPECT_TRUE(result.out.starts_with("x\t-\tcannot read 'standard input': too large"))
            << result.out;
        EXPECT_FALSE(exists("out.txt"));
    }
}

TEST_F(CliEndToEnd, ABatchRunsEvenWhenNoThreadCanBeStarted) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "address space cannot be limited here";
    write("a.txt", sjis(kPaperUtf8));
    write("b.txt", sjis(kPaperUtf8));
    // Every thread's stack is as large as the stack limit, which the address space cannot hold.
    const ChildResult result =
        cliFromShell(R"(ulimit -s 4194304 && ulimit -v 2097152 && exec "$0" "$@")",
                     {"--defaults", "-j", "2", "a.txt", "b.txt"});
    // "-j 2" is a wish, not a need: with no thread to be had, both files must still be formatted
    // and reported as usual.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "o\ta.txt\no\tb.txt\n");
    EXPECT_EQ(read("a.整形済.txt"), sjis(kNormalUtf8));
    EXPECT_EQ(read("b.整形済.txt"), sjis(kNormalUtf8));
}

TEST_F(CliEndToEnd, AnOutputThatWouldReplaceTheInputIsRefused) {
    const std::string paper = sjis(kPaperUtf8);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string shown;  // the target the reason names
        // Has a default so that cases which need no such link can leave it out.
        bool linkFormattedName = false;
    };
    const std::vector<Case> cases{
        {"-o names the input", {"--defaults", "-o", "paper.txt", "paper.txt"}, "paper.txt"},
        {"-o names a link to it", {"--defaults", "-o", "link.txt", "paper.txt"}, "link.txt"},
        {"the formatted name links to it",
         {"--defaults", "paper.txt"},
         (m_dir / kFormattedName).string(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder, because the link made for one case must not be there in the next.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        write("paper.txt", paper);
        fs::create_symlink("paper.txt", m_dir / "link.txt");
        // Here no -o is given: the derived name itself leads back to paper.txt, so comparing names
        // would not reveal it.
        if (c.linkFormattedName) fs::create_symlink("paper.txt", m_dir / kFormattedName);
        const auto before = snapshot(m_dir);

        const ChildResult result = cli(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "x\tpaper.txt\tcannot write '" + c.shown +
                                  "': the output would replace the input\n");
        // The snapshot holds the paper's bytes, so it would show an input emptied before the
        // refusal.
        EXPECT_EQ(snapshot(m_dir), before);
    }
}

// A pipe at the formatted name, or a link to one, stays what it is: replacing it would
// lose the node, and writing into it is for "-o -" alone. A folder is named as one.
TEST_F(CliEndToEnd, ATargetThatIsNoFileIsRefusedAndKept) {
    write("paper.txt", sjis(kPaperUtf8));
    fs::create_directory(m_dir / "dir");
    // One pipe to be named with -o, directly or through a link, and one lying at the derived name.
    for (const char* name : {"fifo.bin", kFormattedName.c_str()})
        ASSERT_EQ(::mkfifo((m_dir / name).c_str(), 0600), 0);
    fs::create_symlink("fifo.bin", m_dir / "link.bin");
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // A link's reason names its target too, so the user sees what is really in the way. "dir" is
    // known as a folder because it exists, "new/" by its trailing slash alone, for nothing of that
    // name is there.
    const std::vector<Case> cases{
        {{"--defaults", "-o", "fifo.bin", "paper.txt"},
         "cannot write 'fifo.bin': it is not a regular file"},
        {{"--defaults", "-o", "link.bin", "paper.txt"},
         "cannot write 'link.bin': 'fifo.bin' is not a regular file"},
        {{"--defaults", "paper.txt"},
         "cannot write '" + (m_dir / kFormattedName).string() + "': it is not a regular file"},
        {{"--defaults", "-o", "dir/", "paper.txt"},
         "cannot write 'dir/': it names a folder, not a file"},
        {{"--defaults", "-o", "dir", "paper.txt"},
         "cannot write 'dir': it names a folder, not a file"},
        {{"--defaults", "-o", "new/", "paper.txt"},
         "cannot write 'new/': it names a folder, not a file"},
    };
    const auto before = snapshot(m_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ChildResult result = cli(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "x\tpaper.txt\t" + c.reason + "\n");
        EXPECT_EQ(snapshot(m_dir), before);
        // The snapshot gives pipes and folders the same mark, so the kind of each node is checked
        // on its own.
        EXPECT_TRUE(fs::is_fifo(m_dir / "fifo.bin"));
        EXPECT_TRUE(fs::is_fifo(m_dir / kFormattedName));
        EXPECT_TRUE(fs::is_symlink(m_dir / "link.bin"));
    }
}

// Ctrl+C or a polite kill in the middle of a batch that replaces earlier files: the files
// done are reported and kept whole, the rest keep their older formatted file and say
// "cancelled", no temporary file is left, and the exit status tells the signal.
TEST_F(CliEndToEnd, ASignalEndsTheBatchCleanly) {
    std::string paper;
    // 5,000 copies of 30 bytes make 150,000 bytes a file, enough work for the signal to arrive
    // while files are still waiting.
    for (int i = 0; i < 5000; ++i) paper += kPaperUtf8;
    const std::string bytes = sjis(paper);
    write("one.txt", bytes);
    // The correct result, taken from a run of its own, against which each finished file is
    // compared byte by byte.
    const ChildResult reference = cli({"--defaults", "-o", "-", "one.txt"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    std::vector<std::string> args{"--defaults", "-j", "2"};
    // Enough files that, however loaded the machine, they cannot all be done between the
    // first report line and the signal that follows it.
    constexpr int kFiles = 160;
    for (int i = 0; i < kFiles; ++i) args.push_back("f" + std::to_string(i) + ".txt");

    // The statuses follow the shell's custom of 128 plus the signal: 128 + 2 for SIGINT and 128 +
    // 15 for SIGTERM. The helper gives -1 for a child killed by a signal, so the tool has to catch
    // it and exit by itself.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        // Inputs and older results are put back for each signal, since the first run has replaced
        // some of them.
        for (int i = 0; i < kFiles; ++i) {
            write("f" + std::to_string(i) + ".txt", bytes);
            write("f" + std::to_string(i) + ".整形済.txt", "older\r\n");
        }
        const ChildResult result =
            zunvelo::testing::runChildAndSignal(ZUNVELO_CLI_PATH, args, signal, m_dir.string());
        EXPECT_EQ(result.exitCode, status) << result.err;
        std::istringstream lines(result.out);
        int done = 0;
        int cancelled = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            std::string line;
            // One line is read per argument and in the same order, including the files that were
            // never started.
            ASSERT_TRUE(std::getline(lines, line)) << "every file gets its line";
            const std::string formatted = read("f" + std::to_string(i) + ".整形済.txt");
            // A file is either done, with the complete new text, or cancelled, with its older
            // text. A half-written file would fail in either branch.
            if (line == "o\t" + name) {
                ++done;
                EXPECT_EQ(formatted, reference.out) << name;
            } else {
                EXPECT_EQ(line, "x\t" + name + "\tcancelled");
                ++cancelled;
                EXPECT_EQ(formatted, "older\r\n") << name;
            }
        }
        // The signal is sent after the first report line, so at least one file should be done by
        // then.
        EXPECT_GT(done, 0);
        EXPECT_GT(cancelled, 0) << "the signal came before the end";
        // A file replaced by way of a temporary one could leave that behind when interrupted; such
        // names start with ".zunvelo-".
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".zunvelo-")) << entry.path();
    }
}

TEST_F(CliEndToEnd, InputsThatNeverEndAreRefusedOrStoppedAtTheLimit) {
    write("paper.txt", sjis(kPaperUtf8));
    // Has no extension and no writer of its own. The cases that need data start one in the
    // background, and a pipe's opening makes reader and writer wait for each other, so it does not
    // matter which comes first.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    const std::string device = "a device or other special file, not a regular file";
    struct Case {
        const char* what;
        std::string shell;  // runs the tool as "$0" "$@"
        std::vector<std::string> args;
        std::string out;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"a device", R"(exec "$0" "$@")", {"--defaults", "-o", "out.txt", "/dev/zero"},
         "x\t/dev/zero\t/dev/zero: " + device + "\n"},
        {"a device, detection", R"(exec "$0" "$@")", {"--detect", "/dev/zero"},
         "x\t/dev/zero\t/dev/zero: " + device + "\n"},
        {"nothing beside a device", R"(exec "$0" "$@")", {"--defaults", "/dev/null"},
         "x\t/dev/null\tcannot write beside '/dev/null': the formatted file goes only beside a "
         "regular file\n"},
        {"nothing beside a pipe", R"(exec "$0" "$@")", {"--defaults", "pipe"},
         "x\tpipe\tcannot write beside '" + (m_dir / "pipe").string() +
         "': the formatted file goes only beside a regular file\n"},
        {"a pipe named on purpose", R"(cat paper.txt >pipe 2>/dev/null & exec "$0" "$@")",
         {"--defaults", "-o", "out.txt", "pipe"}, "o\tpipe\n"},
        {"a pipe that never ends", R"(cat /dev/zero >pipe 2>/dev/null & exec "$0" "$@")",
         {"--defaults", "--max-input-size", "1M", "-o", "out.txt", "pipe"},
         "x\tpipe\t" + (m_dir / "pipe").string() +
         ": the input is too large: the limit is 1048576 bytes\n"},
        {"standard input that never ends", R"(exec "$0" "$@" </dev/zero)",
         {"--defaults", "--max-input-size", "64K", "-o", "out.txt", "-"},
         "x\t-\tcannot read 'standard input': too large (the limit is 65536 bytes)\n"},
        {"a file over the limit", R"(exec "$0" "$@")",
         {"--defaults", "--max-input-size", "10", "-o", "out.txt", "paper.txt"},
         "x\tpaper.txt\t" + (m_dir / "paper.txt").string() + ": the file (" +
         std::to_string(sjis(kPaperUtf8).size()) + " bytes) is too large: the limit is 10 bytes\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case with the finite pipe writes out.txt, which must not count for the cases after
        // it.
        fs::remove(m_dir / "out.txt");
        const ChildResult result = cliFromShell(c.shell, c.args);
        // The expected report line decides the rest: one that starts with "o" means status 0 and a
        // written file, one with "x" means status 1 and no file. The size limits come back in
        // bytes, 1M as 1,048,576 and 64K as 65,536, and the paper's 30 bytes exceed a limit of 10.
        const bool ok = c.out.starts_with("o");
        EXPECT_EQ(result.exitCode, ok ? 0 : 1) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(exists("out.txt"), ok);
    }
    // Neither input has an extension, so these are the names their formatted files would have had.
    EXPECT_FALSE(fs::exists("/dev/null.整形済"));
    EXPECT_FALSE(exists("pipe.整形済"));
}

TEST_F(CliEndToEnd, AWriteFailureNamesTheFileBeingWritten) {
    write("paper.txt", sjis(kPaperUtf8));
    // The folder "out" does not exist. The reason has to name the file the user asked for and not
    // some temporary name used on the way.
    const ChildResult result = cli({"--defaults", "-o", "out/" + kFormattedName, "paper.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "x\tpaper.txt\tcannot write 'out/" + kFormattedName +
                              "': No such file or directory\n");
}

TEST_F(CliEndToEnd, HelpAndVersion) {
    const ChildResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: zunvelo-cli")) << help.out;
    const ChildResult version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Compared with the constant from version.h, so a new version number needs no change here.
    EXPECT_EQ(version.out, std::string("zunvelo-cli ") + kVersion + "\n");
}

// One PDF through every way in and out, beside a text file whose code page it must not
// take; then the PDFs that give "x".
TEST_F(CliEndToEnd, PdfsAreFormattedByTheirTextLayer) {
    if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    // The bytes are kept in a variable because they serve three times: as a file and twice as
    // standard input.
    const std::string paper = readFile(fs::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf");
    write("paper.pdf", paper);
    write("notes.txt", sjis(kPaperUtf8));
    const std::string title = sjis("段落の整形について");

    const ChildResult beside = cli({"--defaults", "-j", "2", "paper.pdf", "notes.txt"});
    EXPECT_EQ(beside.exitCode, 0) << beside.out << beside.err;
    EXPECT_EQ(beside.out, "o\tpaper.pdf\no\tnotes.txt\n");
    EXPECT_EQ(beside.err, "");
    // Becomes the reference for the runs below, which have to give the same bytes.
    const std::string formatted = read("paper.整形済.txt");
    EXPECT_NE(formatted.find(title), std::string::npos);
    EXPECT_EQ(read("notes.整形済.txt"), sjis(kNormalUtf8));

    // Standard input has no name to go by, so the PDF must be recognised from its content.
    const ChildResult piped = cli({"--defaults", "-o", "-", "-"}, paper);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, formatted);
    EXPECT_EQ(piped.err, "o\t-\n");

    // A code page named for the input is meant for text files; the PDF's result must not change
    // with it.
    const ChildResult named =
        cli({"--defaults", "--encoding", "20932", "-o", "out.txt", "paper.pdf"});
    EXPECT_EQ(named.exitCode, 0) << named.out << named.err;
    EXPECT_EQ(read("out.txt"), formatted);

    const ChildResult detection = cli({"--detect", "paper.pdf", "notes.txt", "-"}, paper);
    // A PDF has no code page, so the column says "PDF" instead, for a file and for standard input
    // alike.
    EXPECT_EQ(detection.out, "PDF\tpaper.pdf\n932\tnotes.txt\nPDF\t-\n");
}

// In extended mode the lines no rule takes get the kinds their page shows; the rules
// still win (the header is the Header rule's), and the options turn the page's blocks off.
TEST_F(CliEndToEnd, APdfInExtendedModeGivesTheKindsOfItsPages) {
    if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    write("paper.pdf", readFile(fs::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf"));
    const ChildResult result = cli(
        {"--defaults", "--mode", "extended", "--output-encoding", "utf-8", "-o", "-", "paper.pdf"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream stream(result.out);
    // getline takes away the line feed but leaves the carriage return, hence the "\r" at the end
    // of the expected lines.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // Ends the test before the lines below are read by index from a shorter result.
    ASSERT_GE(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[0], "hea\tZunvelo Test Journal 12 (2026)\r");
    EXPECT_EQ(lines[1], "tit\t段落の整形について\r");
    EXPECT_EQ(lines[2], "\t佐藤健 (Ken Sato)\r");  // Latin words: no space among Japanese
    EXPECT_EQ(lines[3], "sec\t1. はじめに\r");
    // The footers are searched for, since their positions depend on how many lines the pages give.
    EXPECT_NE(std::ranges::find(lines, "foo\t- 1 -\r"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "foo\t- 2 -\r"), lines.end());

    const ChildResult off = cli({"--defaults", "--mode", "extended", "--no-keep-paragraphs",
                                 "--no-latin-words", "-o", "-", "paper.pdf"});
    // The tag is plain ASCII, so it can be searched for although this run writes cp932.
    EXPECT_EQ(off.out.find("tit\t"), std::string::npos) << "the page's kinds come with the options";
}

TEST_F(CliEndToEnd, BadPdfsGetXWithTheirReasonAndWriteNothing) {
    if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    const fs::path fixtures(ZUNVELO_PDF_FIXTURES);
    for (const char* name : {"encrypted.pdf", "scanned.pdf", "truncated.pdf"})
        write(name, readFile(fixtures / name));
    // No formatted file may appear for any of the three, nor may the PDFs themselves change.
    const auto before = snapshot(m_dir);
    const ChildResult result = cli({"--defaults", "encrypted.pdf", "scanned.pdf", "truncated.pdf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "") << "poppler's own messages stay off the console";
    std::istringstream lines(result.out);
    // The start of the line and the reason are kept apart because the path of the temporary folder
    // stands between them and differs from run to run.
    const std::pair<std::string, std::string> expected[] = {
        {"x\tencrypted.pdf\t", "/encrypted.pdf: the PDF is password-protected"},
        {"x\tscanned.pdf\t", "/scanned.pdf: the PDF has no text layer (scanned pages?)"},
        {"x\ttruncated.pdf\t", "/truncated.pdf: the PDF is damaged or truncated: "},
    };
    for (const auto& [start, reason] : expected) {
        std::string line;
        // The lines are matched in the order of the arguments, so each reason is tied to its own
        // file.
        ASSERT_TRUE(std::getline(lines, line)) << result.out;
        EXPECT_TRUE(line.starts_with(start)) << line;
        EXPECT_NE(line.find(reason), std::string::npos) << line;
    }
    EXPECT_EQ(snapshot(m_dir), before);
}

}  // namespace
}  // namespace zunvelo::cli
