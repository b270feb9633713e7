// The command line read into values, and the mistakes that must stop the tool before
// it touches a file.
#include "cli/cli_options.h"
#include "cli/option_values.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace zunvelo::cli {
namespace {

// Gives literal argument lists to parseCommandLine and checks either the fields of the CliOptions
// that come back or that a UsageError does. parse() passes 4 as the number of cores, on which the
// job counts expected below rest. parsed() builds on it for command lines that must succeed: an
// unexpected error fails the test, and default options are returned so that the caller can go on.
// The lists hold no program name; their first element is already an option or a FILE.
std::variant<CliOptions, UsageError> parse(std::initializer_list<const char*> args) {
    const std::vector<const char*> list(args);
    return parseCommandLine(list, 4);
}

CliOptions parsed(std::initializer_list<const char*> args) {
    auto result = parse(args);
    // Recorded with ADD_FAILURE because a fatal assertion works only in a function that returns
    // void, and this one has to return options.
    if (auto* error = std::get_if<UsageError>(&result)) ADD_FAILURE() << error->message;
    return std::get_if<CliOptions>(&result) ? std::get<CliOptions>(result) : CliOptions{};
}

TEST(CliOptions, ReadsValuesGluedOrSeparateAndKeepsFilesInOrder) {
    // b.txt and a.txt stand on either side of the options and still keep their order. After "--"
    // an argument is a FILE even if it starts with a dash, so "-c.txt" is not read as an option.
    const CliOptions options =
        parsed({"b.txt", "--mode=extended", "--use", "section=0", "--rule", "Title=^a=b$",
                "--encoding", "932", "--output-encoding=UTF-8", "-j2", "a.txt", "--", "-c.txt"});
    EXPECT_EQ(options.mode, engine::OutputMode::Extended);
    ASSERT_EQ(options.useOverrides.size(), 1u);
    // The kind was given as "section": its case does not matter, and 0 becomes false.
    EXPECT_EQ(options.useOverrides[0], (std::pair{engine::ElementKind::Section, false}));
    ASSERT_EQ(options.ruleOverrides.size(), 1u);
    // Only the first '=' separates kind from pattern: "Title=^a=b$" gives Title and "^a=b$", whose
    // own '=' stays.
    EXPECT_EQ(options.ruleOverrides[0],
              (std::pair{engine::ElementKind::Title, std::u16string(u"^a=b$")}));
    EXPECT_EQ(options.codePage, 932);
    EXPECT_EQ(options.outputEncoding, engine::OutputEncoding::Utf8);
    EXPECT_EQ(options.jobs, 2u);
    EXPECT_EQ(options.files, (std::vector<std::filesystem::path>{"b.txt", "a.txt", "-c.txt"}));
}

TEST(CliOptions, DefaultsAreAutomaticCp932AndOneJobPerCore) {
    const CliOptions options = parsed({"a.txt"});
    // The same value that "--encoding auto" gives further down.
    EXPECT_EQ(options.codePage, 50001);
    EXPECT_EQ(options.outputEncoding, engine::OutputEncoding::Cp932);
    EXPECT_EQ(options.jobs, 4u);
    // Threads beyond four only slowed a run down.
    const auto many = parseCommandLine(std::vector<const char*>{"a.txt"}, 15);
    EXPECT_EQ(std::get<CliOptions>(many).jobs, 4u);
    // Without --mode the option stays empty rather than taking a default here, so a caller can
    // tell "not given" from a mode that was asked for.
    EXPECT_FALSE(options.mode);
    EXPECT_FALSE(options.useDefaults);
    EXPECT_EQ(options.reflow, engine::ReflowOptions{});
}

TEST(CliOptions, TheReflowOptionsAreFlags) {
    EXPECT_EQ(parsed({"--keep-paragraphs", "a.txt"}).reflow,
              (engine::ReflowOptions{.keepParagraphs = true, .latinWords = false}));
    EXPECT_EQ(parsed({"--latin-words", "--keep-paragraphs", "a.txt"}).reflow,
              (engine::ReflowOptions{.keepParagraphs = true, .latinWords = true}));
}

TEST(CliOptions, StandardStreamsAndOutputPath) {
    // The first "-" is the value of -o and means standard output; the second is a FILE and means
    // standard input, kept as the plain path "-".
    const CliOptions toStdout = parsed({"-o", "-", "-"});
    EXPECT_TRUE(toStdout.writesToStandardOutput());
    EXPECT_EQ(toStdout.files, std::vector<std::filesystem::path>{"-"});
    // Standard input without -o is a usage error (the row {"-"} in UsageErrors), but --detect
    // lifts the need for -o.
    EXPECT_EQ(parsed({"--detect", "-"}).files.size(), 1u);
    EXPECT_EQ(*parsed({"-oout.txt", "in.txt"}).outputPath, "out.txt");
}

// Arguments are UTF-8 (on Windows taken from the wide command line): a Japanese name
// names that file, not its bytes in the ANSI code page.
TEST(CliOptions, FileAndOutputNamesAreUtf8) {
    const CliOptions options = parsed({"-o", "出力.txt", "論文.txt"});
    using std::filesystem::path;
    // A path made from a u8 literal is read as UTF-8 on every platform, so the expected name does
    // not depend on the narrow encoding of the machine.
    EXPECT_EQ(options.files, (std::vector<path>{path(u8"論文.txt")}));
    ASSERT_TRUE(options.outputPath);
    EXPECT_EQ(*options.outputPath, path(u8"出力.txt"));
}

TEST(CliOptions, TheInputLimitIsABytesCountWithAnOptionalUnit) {
    EXPECT_FALSE(parsed({"a.txt"}).inputLimit);
    // Units are powers of 1024 in either case: 64K is 65536 and 512m is 536870912. The 2 is a
    // std::size_t because 2 << 30 does not fit in a 32-bit int.
    const std::pair<const char*, std::size_t> cases[] = {
        {"4096", 4096}, {"64K", 64u << 10}, {"512m", 512u << 20}, {"2G", std::size_t{2} << 30}};
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(parsed({"--max-input-size", text, "a.txt"}).inputLimit, bytes) << text;
}

TEST(CliOptions, OutputEncodingNames) {
    for (const char* name : {"932", "cp932", "Shift_JIS", "sjis", "windows-31j"})
        EXPECT_EQ(parseOutputEncoding(name), engine::OutputEncoding::Cp932) << name;
    for (const char* name : {"65001", "utf-8", "UTF8"})
        EXPECT_EQ(parseOutputEncoding(name), engine::OutputEncoding::Utf8) << name;
    EXPECT_FALSE(parseOutputEncoding("1200"));
}

// The input's code page takes the same names as the output's.
TEST(CliOptions, InputEncodingTakesTheOutputEncodingNames) {
    // The input side takes more than the output names: 20932 passes as a number, and "auto" is a
    // name of its own.
    const std::pair<const char*, int> cases[] = {
        {"utf-8", 65001},   {"UTF8", 65001},  {"65001", 65001}, {"cp932", 932},
        {"Shift_JIS", 932}, {"20932", 20932}, {"auto", 50001}};
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(parsed({"--encoding", name, "a.txt"}).codePage, codePage) << name;
}

TEST(CliOptions, UsageErrors) {
    // Rows about an option's value also carry a.txt, so that a missing FILE cannot be what stops
    // them. With --jsonl it is the other way round: a FILE is itself the mistake. The loop asks
    // only for some error with a message, so a row with a second mistake would pass for the wrong
    // reason.
    const std::vector<std::vector<const char*>> cases{
        {},                               // no FILE
        {"--bogus", "a.txt"},             // unknown option
        {"--use", "Figure=1", "a.txt"},   // unknown kind
        {"--use", "Section=2", "a.txt"},  // use value other than 0 or 1
        {"--use", "Section", "a.txt"},    // no '='
        {"--mode", "fancy", "a.txt"},
        {"--latin-words=1", "a.txt"},      // a flag takes no value
        {"--encoding", "12345", "a.txt"},  // not in the code page list
        {"--encoding", "93x", "a.txt"},
        {"--output-encoding", "1200", "a.txt"},
        {"-j", "0", "a.txt"},
        {"-o", "out.txt", "a.txt", "b.txt"},  // -o with two FILEs
        {"-"},                                // standard input without -o
        {"-o", "-", "--detect", "a.txt"},
        {"-o", "x", "-o", "y", "a.txt"},
        {"a.txt", "--mode"},  // value missing
        {"--defaults=1", "a.txt"},
        {"--max-input-size", "0", "a.txt"},
        {"--max-input-size", "12T", "a.txt"},
        {"--max-input-size", "K", "a.txt"},
        {"--max-input-size=-5", "a.txt"},
        {"--jsonl", "a.txt"},  // records come only on standard input
        {"--jsonl", "-"},
        {"--jsonl", "-o", "out.jsonl"},
        {"--jsonl", "--detect"},
        {"--jsonl", "--output-encoding", "utf-8"},
        {"--jsonl-elements", "a.txt"},  // without --jsonl
        {"--allow-paths", "a.txt"},
        {"--paths-under", "dir", "a.txt"},
        {"--jsonl", "--paths-under", ""},
        {"--jsonl", "--paths-under", "dir", "--allow-paths"},
    };
    for (const auto& args : cases) {
        const auto result = parseCommandLine(args, 1);
        std::string line;
        for (const char* arg : args) line += std::string(arg) + ' ';
        // Fatal, because std::get on the next line throws if the row was accepted.
        ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << line;
        EXPECT_FALSE(std::get<UsageError>(result).message.empty()) << line;
    }
}

TEST(CliOptions, RecordsNeedNoFileAndKeepTheRunOptions) {
    const CliOptions options =
        parsed({"--jsonl", "--jsonl-elements", "-j3", "--encoding=932", "--mode", "extended"});
    EXPECT_TRUE(options.jsonl);
    EXPECT_TRUE(options.jsonlElements);
    // 4 would be the default for the core count that parse() passes, so 3 can only come from -j3.
    EXPECT_EQ(options.jobs, 3u);
    EXPECT_EQ(options.codePage, 932);
    EXPECT_EQ(options.mode, engine::OutputMode::Extended);
}

TEST(CliOptions, HelpAndVersionNeedNoFile) {
    // An empty command line is an error for want of a FILE; parsed() would report that here if
    // these flags did not lift the need.
    EXPECT_TRUE(parsed({"--help"}).showHelp);
    EXPECT_TRUE(parsed({"--version"}).showVersion);
}

}  // namespace
}  // namespace zunvelo::cli
