// zunvelo-cli --jsonl as a program that a streaming engine starts: records on standard
// input, records on standard output in input order, the run's options, the exit status.
#include "child_process.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::ChildResult;
using testing::runChild;

// Runs zunvelo-cli --jsonl as a child process with records on its standard input and checks the
// answers, standard error and the exit status. cli() puts --defaults and --jsonl before a test's
// own options and runs in the temporary folder, so relative paths in records start there;
// records() parses the answers line by line. formattedAsFile() gives the text to compare with, by
// running the same tool on a FILE with the same content. Files that records name have to be
// written before cli() is called.
class JsonlEndToEnd : public ::testing::Test {
protected:
    ChildResult cli(std::vector<std::string> args, const std::string& input) const {
        args.insert(args.begin(), {"--defaults", "--jsonl"});
        return runChild(ZUNVELO_CLI_PATH, args, input, {}, m_folder.path().string());
    }
    // The formatted file that the tool writes for `text` as a FILE, in UTF-8.
    std::string formattedAsFile(const std::string& text) const {
        m_folder.write("one.txt", "\xEF\xBB\xBF" + text);
        const ChildResult result = runChild(
            ZUNVELO_CLI_PATH, {"--defaults", "--output-encoding", "utf-8", "-o", "-", "one.txt"},
            {}, {}, m_folder.path().string());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    static std::vector<Json> records(const std::string& out) {
        std::vector<Json> parsed;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) parsed.push_back(Json::parse(line));
        return parsed;
    }

    test::TemporaryFolder m_folder{"zunvelo-jsonl"};
};

TEST_F(JsonlEndToEnd, RecordsComeBackInInputOrderUnderSeveralJobs) {
    // Texts of very different sizes, so that later records are done before earlier ones,
    // among files by path and lines that are no record.
    const std::vector<std::string> texts{
        "1. 序論\n本文\nです。\n--3--\n",
        std::string(300000, 'a') + "\n" + "2. 方法\nつづく。\n",
        "鷗外と😀\n",
    };
    std::vector<std::string> formatted;
    for (const std::string& text : texts) formatted.push_back(formattedAsFile(text));
    m_folder.write("sjis.txt", "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");  // 本文です。
    std::string input;
    std::vector<std::string> expected;  // "o:<text>" or "x"
    // Of the 300 records, those with i % 50 == 7 are broken JSON (7, 57 and so on). Those ending
    // in 3 go by path: 3 and 23 read sjis.txt, 13 and 33 name a missing file. The rest take the
    // three texts in turn, so a record of 300000 letters stands among tiny ones.
    for (int i = 0; i < 300; ++i) {
        Json record{{"id", i}};
        if (i % 50 == 7) {
            input += "{\"id\": " + std::to_string(i) + ", broken\n";
            expected.push_back("x");
            continue;
        }
        if (i % 10 == 3) {
            record["path"] = i % 20 == 3 ? "sjis.txt" : "missing.txt";
            expected.push_back(i % 20 == 3 ? "o:本文です。\r\n" : "x");
        } else {
            record["text"] = texts[static_cast<std::size_t>(i) % texts.size()];
            expected.push_back("o:" + formatted[static_cast<std::size_t>(i) % texts.size()]);
        }
        // Every third record ends in CR LF and is followed by an empty line. Blank lines get no
        // answer but do count in the line numbers.
        input += record.dump() + (i % 3 == 0 ? "\r\n\n" : "\n");  // blank lines are skipped
    }

    // Without --paths-under or --allow-paths the records by path would all be refused; "." is the
    // temporary folder.
    const ChildResult result = cli({"-j", "4", "--paths-under", "."}, input);
    EXPECT_EQ(result.exitCode, 1) << "some records got x";
    const std::vector<Json> out = records(result.out);
    // Fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected[i] == "x") {
            EXPECT_EQ(out[i]["mark"], "x");
            // A broken line keeps its place; its reason names the line.
            if (!out[i]["id"].is_null()) {
                EXPECT_EQ(out[i]["id"], i);
            }
            continue;
        }
        EXPECT_EQ(out[i]["id"], i);
        EXPECT_EQ(out[i]["mark"], "o") << out[i];
        // value() gives "" for a missing "text", so such a record fails the comparison instead of
        // throwing.
        EXPECT_EQ("o:" + out[i].value("text", ""), expected[i]);
    }
    // Seven records, 0 to 6, and the blank lines after 0, 3 and 6 make ten lines before it.
    EXPECT_NE(result.out.find(R"("reason":"line 11: not JSON)"), std::string::npos)
        << "record 7 is on line 11, after the blank lines";
}

TEST_F(JsonlEndToEnd, TheRunOptionsApplyToEveryRecord) {
    // In a raw string \n stays a JSON escape, so the whole record is one line of input.
    const std::string paper = R"({"id":"p","text":"1. 序論\n本文\nです。\n"})";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // In the case with a limit of 40, the limit holds for each line and not for their sum: the
        // first has 54 bytes and is refused, the second has 19 and is formatted. The refused line
        // gets a null id although it holds one.
        std::string input;
        int exitCode;
        // Compared as text and not as parsed JSON, so the order of the fields counts too.
        std::string out;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"extended mode", {"--mode", "extended"}, paper + "\n", 0,
         R"({"id":"p","mark":"o","text":"sec\t1. 序論\r\n\t本文です。\r\n","codePage":65001,"replaced":0})" "\n"},
        {"a kind switched off, no line feed at the end", {"--use", "Section=0"}, paper, 0,
         R"({"id":"p","mark":"o","text":"1. 序論本文です。\r\n","codePage":65001,"replaced":0})" "\n"},
        {"the elements", {"--jsonl-elements", "--use", "Paragraph=0"}, R"({"text":"a\nb"})", 0,
         R"({"id":null,"mark":"o","text":"ab\r\n","elements":[{"kind":"","text":"ab"}],"codePage":65001,"replaced":0})" "\n"},
        {"a line beyond the input limit, then the next", {"--max-input-size", "40"},
         R"({"id":1,"text":"this line is longer than forty bytes"})" "\n" R"({"id":2,"text":"b"})", 1,
         R"j({"id":null,"mark":"x","codePage":0,"reason":"line 1: more than 40 bytes (see --max-input-size)"})j" "\n"
         R"({"id":2,"mark":"o","text":"b\r\n","codePage":65001,"replaced":0})" "\n"},
        {"nothing at all", {}, "", 0, ""},
        {"blank lines only", {"-j", "3"}, "\n \r\n\t\n", 0, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult result = cli(c.args, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        // Empty even where a record was refused: the failure is told in the record and by the
        // status, not on standard error.
        EXPECT_EQ(result.err, "");
    }
}

// A record reads a file only where the run allows it, and never a pipe: one without a
// writer would stop the stream for good.
TEST_F(JsonlEndToEnd, PathRecordsReadOnlyTheFilesTheRunAllows) {
    m_folder.write("sjis.txt", "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");  // 本文です。
    const fs::path below = m_folder.path() / "below";
    fs::create_directory(below);
    m_folder.write("below/a.txt", "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");
    // The target of a link is relative to the link's own folder, so below/out.txt leads to the
    // sjis.txt above it.
    fs::create_symlink("../sjis.txt", below / "out.txt");
    ASSERT_EQ(::mkfifo((m_folder.path() / "pipe").c_str(), 0600), 0);
    // The reason gives the folder in full although the option says only "below".
    const std::string outside = "is not below the folder '" + below.string() + "'";
    struct Case {
        std::vector<std::string> args;
        std::string path;
        std::string reason;  // empty: "o"
    };
    // What counts is where a path leads, not how it is spelled: "./below/../below/a.txt" is read,
    // while "below/../sjis.txt" and the link below/out.txt start with the right folder and lead
    // out of it. The pipe also lies outside "below" but is refused for not being a regular file,
    // so that reason takes precedence.
    const std::vector<Case> cases{
        {{}, "sjis.txt", R"("path" records are read only with --paths-under DIR or --allow-paths)"},
        {{"--allow-paths"}, "sjis.txt", ""},
        {{"--allow-paths"}, "pipe", "'pipe' is not a regular file"},
        {{"--allow-paths"}, "gone.txt", "gone.txt: No such file or directory"},
        {{"--paths-under", "below"}, "below/a.txt", ""},
        {{"--paths-under", "below/"}, "./below/../below/a.txt", ""},
        {{"--paths-under", "below"}, "sjis.txt", "'sjis.txt' " + outside},
        {{"--paths-under", "below"}, "below/../sjis.txt", "'below/../sjis.txt' " + outside},
        {{"--paths-under", "below"}, "below/out.txt", "'below/out.txt' " + outside},
        {{"--paths-under", "below"}, "below", "'below' is not a regular file"},
        {{"--paths-under", "below"}, "pipe", "'pipe' is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ChildResult result = cli(c.args, Json{{"id", 1}, {"path", c.path}}.dump() + "\n");
        const std::vector<Json> out = records(result.out);
        ASSERT_EQ(out.size(), 1u) << result.err;
        if (c.reason.empty()) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(out[0]["text"], "本文です。\r\n") << out[0];
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(out[0]["reason"], "line 1: " + c.reason);
        }
        EXPECT_EQ(out[0]["path"], c.path) << "the record's own path comes back";
    }
    // A folder that does not exist is a mistake in the command line: status 2 even though no
    // record was sent.
    const ChildResult missing = cli({"--paths-under", "nowhere"}, "");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "zunvelo-cli: --paths-under 'nowhere': No such file or directory\n");
}

TEST_F(JsonlEndToEnd, RecordsThatCannotBeWrittenEndTheRunWithAMessage) {
    // The argument after the script becomes $0, so the path of the tool needs no quoting inside
    // the script. exec replaces the shell, which makes the status and the message the tool's own.
    // Writes to /dev/full fail as on a full disk.
    const ChildResult result =
        runChild("/bin/sh", {"-c", R"(exec "$0" --defaults --jsonl >/dev/full)", ZUNVELO_CLI_PATH},
                 R"({"id":1,"text":"a"})"
                 "\n",
                 {}, m_folder.path().string());
    // The record itself is a good one, so the status 1 comes from the failed write alone.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "zunvelo-cli: cannot write the records: No space left on device\n");
}

}  // namespace
}  // namespace zunvelo::cli
