// zunvelo-cli --explain and a record's "explain": true: one JSON object per input line,
// the report kept off standard output, no formatted file written.
#include "child_process.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

using Json = nlohmann::json;
using testing::ChildResult;
using testing::runChild;

// Starts the built zunvelo-cli as a child process and checks the JSON lines it prints for
// --explain, its marks on standard error and its exit status. Each test writes its input into
// m_folder, a temporary folder of its own, and then calls cli(), which puts --defaults first and
// runs the tool in that folder, so files go by their bare names. objects() turns the captured
// output into one JSON value per line for the comparisons.
class ExplainEndToEnd : public ::testing::Test {
protected:
    ChildResult cli(std::vector<std::string> args, const std::string& input = {}) const {
        // args is a copy, so the caller's list stays as it was; the last test still finds its
        // option at args[1] after the call.
        args.insert(args.begin(), "--defaults");
        return runChild(ZUNVELO_CLI_PATH, args, input, {}, m_folder.path().string());
    }
    static std::vector<Json> objects(const std::string& out) {
        std::vector<Json> parsed;
        std::istringstream lines(out);
        // Json::parse throws on a line that is not JSON, an empty one included, so stray output
        // fails the test.
        for (std::string line; std::getline(lines, line);) parsed.push_back(Json::parse(line));
        return parsed;
    }

    test::TemporaryFolder m_folder{"zunvelo-explain"};
};

// The byte order mark of UTF-8 is a literal of its own because a hex escape takes in all hex
// digits after it: joined to the text, \xBF1 would be read as a single escape.
const std::string kPaper = "\xEF\xBB\xBF"
                           "1. 序論\n本文\n\nです。\n--3--\n";

TEST_F(ExplainEndToEnd, EveryInputLineGetsItsFateAndNothingIsWritten) {
    m_folder.write("paper.txt", kPaper);
    const ChildResult result = cli({"--explain", "paper.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "o\tpaper.txt\n");
    const std::vector<Json> lines = objects(result.out);
    const std::vector<Json> expected{
        Json::parse(R"({"line":1,"kind":"Section","by":"rule","element":0,"text":"1. 序論"})"),
        Json::parse(R"({"line":2,"kind":"","by":"join","element":1,"text":"本文"})"),
        Json::parse(R"({"line":3,"kind":"","by":"empty","element":null,"text":""})"),
        Json::parse(R"({"line":4,"kind":"","by":"join","element":1,"text":"です。"})"),
        Json::parse(R"({"line":5,"kind":"Footer","by":"rule","element":2,"text":"--3--"})"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "paper.整形済.txt"));
}

TEST_F(ExplainEndToEnd, OtherOptionsApplyAndSeveralFilesAreNamed) {
    m_folder.write("a.txt", kPaper);
    m_folder.write("b.txt", "\xEF\xBB\xBF"
                            "前半\n　後半の段落\n");
    // A missing file gets its "x" on standard error; the others are explained in order.
    const ChildResult result = cli({"--explain", "--keep-paragraphs", "--use", "Section=0", "-j",
                                    "3", "a.txt", "none.txt", "b.txt"});
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<Json> lines = objects(result.out);
    // Five lines of a.txt and two of b.txt; none.txt adds none. So 0 to 4 are a.txt and 5 and 6
    // are b.txt.
    ASSERT_EQ(lines.size(), 7u) << result.out;
    EXPECT_EQ(lines[0]["file"], "a.txt");
    EXPECT_EQ(lines[0]["kind"], "");  // Section is not used
    EXPECT_EQ(lines[5]["file"], "b.txt");
    // The second line of b.txt starts with an ideographic space and under --keep-paragraphs opens
    // an element of its own. Its number is 1 because elements are counted anew in each file.
    EXPECT_EQ(lines[6]["by"], "paragraph");
    EXPECT_EQ(lines[6]["reason"], "previous-line-ends");  // "前半" is short
    EXPECT_EQ(lines[6]["element"], 1);
    EXPECT_NE(result.err.find("x\tnone.txt\t"), std::string::npos) << result.err;
}

TEST_F(ExplainEndToEnd, StandardInputIsExplainedToo) {
    // The bytes carry no byte order mark, so the code page is given outright.
    const ChildResult result = cli({"--explain", "--encoding", "65001", "-"}, "1. A\nb\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(objects(result.out).size(), 2u);
    EXPECT_EQ(objects(result.out)[1]["element"], 1);
}

TEST_F(ExplainEndToEnd, ARecordAsksWithExplainTrue) {
    // Inside the raw strings \n is a JSON escape and part of the text; the separate "\n" literals
    // end the records. The third record, whose "explain" is no boolean, fails alone and causes the
    // status 1, while the first two are answered.
    const ChildResult result = cli({"--jsonl"}, R"({"id":1,"text":"1. A\nb\n","explain":true})"
                                                "\n"
                                                R"({"id":2,"text":"1. A\n"})"
                                                "\n"
                                                R"({"id":3,"text":"x","explain":"yes"})"
                                                "\n");
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<Json> records = objects(result.out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["lines"],
              Json::parse(R"([{"line":1,"kind":"Section","by":"rule","element":0,"text":"1. A"},
                              {"line":2,"kind":"","by":"join","element":1,"text":"b"}])"));
    EXPECT_EQ(records[0]["explain"], true);  // the record's own field comes back
    EXPECT_FALSE(records[1].contains("lines"));
    EXPECT_EQ(records[2]["mark"], "x");
}

TEST_F(ExplainEndToEnd, OptionsThatDoNotFitAreUsageErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--explain", "-o", "out.txt", "a.txt"},
          std::vector<std::string>{"--explain", "--detect", "a.txt"},
          std::vector<std::string>{"--explain", "--jsonl"}}) {
        // Status 2 is kept for a command line that is refused, apart from the 1 of a file or
        // record that failed.
        EXPECT_EQ(cli(args).exitCode, 2) << args[1];
    }
}

}  // namespace
}  // namespace zunvelo::cli
