// One record in, one out, in-process: what comes back untouched, the formatted text and
// its count of characters cp932 lacks, files by path, and lines that are no record.
#include "cli/json_record.h"

#include "cli/run_settings.h"
#include "engine/utf8.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

using Json = nlohmann::json;

// Hands single JSON lines to formatJsonRecord in-process and checks the answers, in places byte by
// byte. format() makes the call with the fixture's settings and options and checks that the answer
// is one line; formatted() also parses it. fileText() supplies the yardstick: it runs the same
// text through formatFile as a file and collects the bytes in a MemorySink, so a record can be
// held against the file. Tests adjust m_settings or m_options before the call, and each starts
// from a new fixture.
class MemorySink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

class JsonRecordTest : public ::testing::Test {
protected:
    // The tests by path read from the temporary folder and the PDF fixtures, so records may name
    // any file here.
    JsonRecordTest() { m_options.paths.allowed = RecordPaths::Allowed::Any; }

    JsonRecord format(const std::string& line, std::size_t lineNumber = 5) {
        JsonRecord record = formatJsonRecord(line, lineNumber, m_settings.configuration, m_options);
        EXPECT_TRUE(record.json.ends_with("}\n")) << record.json;
        // The first line feed must be the last character: those within the text have to be
        // escaped, or a reader that splits the stream by lines would cut the record in two.
        EXPECT_EQ(record.json.find('\n'), record.json.size() - 1) << "one line per record";
        return record;
    }
    Json formatted(const std::string& line) { return Json::parse(format(line).json); }

    // What the run writes for the same text as a file, in UTF-8.
    std::string fileText(const std::u16string& text) {
        const std::filesystem::path input =
            m_folder.write("same.txt", "\xEF\xBB\xBF" + engine::toUtf8(text));
        MemorySink sink;
        // The encoding is changed on a separate configuration, so m_settings stays as the test
        // left it for format(). A mode set by the test still applies to both.
        run::RunConfiguration configuration = m_settings.configuration.forAnotherThread();
        configuration.encoding = engine::OutputEncoding::Utf8;
        EXPECT_EQ(
            formatFile(run::RunSource::file(input), &sink, configuration, m_options.run).mark(),
            platform::Mark::Ok);
        return sink.bytes;
    }

    // Built-in settings and default options, so no settings of the machine have a say. If they
    // were refused, std::get would throw and the test would fail before its body.
    RunSettings m_settings =
        std::get<RunSettings>(buildRunSettings(settings::Configuration::builtIn(), CliOptions{}));
    JsonRecordOptions m_options;
    test::TemporaryFolder m_folder{"zunvelo-records"};
};

TEST_F(JsonRecordTest, IdsOfEveryTypeAndOtherFieldsComeBackUntouched) {
    // Left the id as sent, right as it must come back: spaces outside strings go and string
    // escapes are written plainly, but numbers keep their spelling. Passed through a double, 2.50
    // would return as 2.5 and the 30-digit number would lose digits, so an id cannot be carried as
    // a numeric value.
    const std::pair<std::string, std::string> ids[] = {
        {R"("paper-1")", R"("paper-1")"},
        {R"("\u00e9\"\\")", R"("é\"\\")"},  // the same string, written plainly
        {"42", "42"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"2.50", "2.50"},
        {"1E-7", "1E-7"},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {R"([ 1, "a", [], {} ])", R"([1,"a",[],{}])"},
        {R"({"b": {"c": [null]}, "a": 1})", R"({"b":{"c":[null]},"a":1})"},
        // Beyond a double: valid JSON all the same, and kept as written.
        {"1e309", "1e309"},
        {"-1E+400", "-1E+400"},
        {std::string(400, '9'), std::string(400, '9')},
        {R"([2e999, {"x": -3e1000}, "1e999"])", R"([2e999,{"x":-3e1000},"1e999"])"},
        {"4e-99999", "4e-99999"},                     // a tiny number stays itself too
        {R"({"a": 1, "a": 2})", R"({"a":1,"a":2})"},  // the id's own fields are its own
    };
    for (const auto& [in, out] : ids) {
        SCOPED_TRACE(in);
        const JsonRecord record = format(R"({"id": )" + in + R"(, "text": "a"})");
        EXPECT_EQ(record.mark, platform::Mark::Ok);
        EXPECT_TRUE(record.json.starts_with(R"({"id":)" + out + R"(,"mark":"o",)")) << record.json;
    }
    // A record without an id still gets the field, as null.
    EXPECT_TRUE(format(R"({"text": "a"})").json.starts_with(R"({"id":null,)"));

    // Other fields follow in their order; those the output sets itself are not repeated.
    const JsonRecord record = format(
        R"({"meta": {"src": [1.0]}, "text": "a", "mark": "?", "n": 3, "reason": "", "id": 9})");
    // The id comes first although it was sent last. The sent "mark" and "reason" are dropped, even
    // though this answer has no reason of its own; "meta" and "n" follow in the order sent, and
    // 1.0 keeps its ".0".
    EXPECT_EQ(record.json, "{\"id\":9,\"mark\":\"o\",\"text\":\"a\\r\\n\",\"codePage\":65001,"
                           "\"replaced\":0,\"meta\":{\"src\":[1.0]},\"n\":3}\n");
}

TEST_F(JsonRecordTest, TheTextIsTheFormattedFileAsUnicodeWithNothingReplaced) {
    // A heading, running lines, a footer; a character outside the BMP and one cp932 lacks.
    const std::u16string text = u"1. 序論\n本文\nです。\n--3--\n😀 と 𠮷 と ①\n";
    for (const engine::OutputMode mode :
         {engine::OutputMode::Normal, engine::OutputMode::Extended}) {
        SCOPED_TRACE(static_cast<int>(mode));
        m_settings.configuration.mode = mode;
        const Json record = formatted(Json{{"id", 1}, {"text", engine::toUtf8(text)}}.dump());
        EXPECT_EQ(record["mark"], "o");
        EXPECT_EQ(record["text"], fileText(text));
        // The count tells what cp932 output would lose; the text itself keeps both characters, as
        // the last check of this test shows.
        EXPECT_EQ(record["replaced"], 2) << "😀 and 𠮷; ① is in cp932";
        // In the UTF-16 text each of the two is a surrogate pair, yet it is counted once and named
        // by its whole code point.
        EXPECT_EQ(record["replacedCharacters"],
                  Json::parse(R"([{"char":"😀","code":"U+1F600","count":1},)"
                              R"({"char":"𠮷","code":"U+20BB7","count":1}])"));
        EXPECT_EQ(record["codePage"], 65001);
        EXPECT_FALSE(record.contains("elements"));
    }
    EXPECT_NE(
        formatted(Json{{"text", engine::toUtf8(text)}}.dump())["text"].get<std::string>().find(
            "😀 と 𠮷"),
        std::string::npos);
}

TEST_F(JsonRecordTest, TheTextIsWrittenAsTheJsonWriterWritesIt) {
    // Every control character a line keeps, the marks JSON escapes, and text that is
    // written as it is; the record given both plainly and with every escape.
    std::string text = "q\"b\\s/ d\x7F é 本 😀";
    for (char c = 1; c < 0x20; ++c)
        if (c != '\n' && c != '\r' && c != '\f') text += c;
    for (const bool ascii : {false, true}) {
        SCOPED_TRACE(ascii);
        const JsonRecord record = format(Json{{"text", text}}.dump(-1, ' ', ascii));
        // 7 is the length of "text": with its quotes and colon, so the cut keeps the value with
        // its surrounding quotes, up to the comma before "codePage".
        const std::size_t start = record.json.find("\"text\":") + 7;
        const std::size_t end = record.json.find(",\"codePage\"");
        const std::string written = record.json.substr(start, end - start);
        // Parsed and dumped again by the library, the value must give the same bytes: this
        // compares the escaping. The next check compares the content.
        EXPECT_EQ(written, Json(Json::parse(written).get<std::string>()).dump());
        EXPECT_EQ(Json::parse(written).get<std::string>(), fileText(engine::fromUtf8(text)));
    }
}

TEST_F(JsonRecordTest, ElementsComeWithTheirKindsWhenAsked) {
    m_options.withElements = true;
    const Json record = formatted(R"({"text": "1. 序論\n本文\nです。\n--3--\n"})");
    // The two running lines are joined into one element of empty kind. An empty element follows
    // the footer, which a reader of "elements" has to expect.
    EXPECT_EQ(record["elements"], Json::parse(R"([{"kind": "Section", "text": "1. 序論"},
        {"kind": "", "text": "本文です。"}, {"kind": "Footer", "text": "--3--"},
        {"kind": "", "text": ""}])"));
}

TEST_F(JsonRecordTest, AFileByPathIsReadAsAFileArgumentIs) {
    // "本文です。" in cp932, detected, and read as the code page asked for.
    m_folder.write("sjis.txt", "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\x81\x42\r\n");
    const std::string path = (m_folder.path() / "sjis.txt").string();
    // 50001 leaves the code page to detection and 932 asks for it; both must report 932, the page
    // the file was read in.
    for (const int codePage : {50001, 932}) {
        m_options.run.requestedCodePage = codePage;
        const Json record = formatted(Json{{"id", "s"}, {"path", path}}.dump());
        EXPECT_EQ(record["mark"], "o") << record;
        EXPECT_EQ(record["text"], "本文です。\r\n");
        EXPECT_EQ(record["codePage"], 932);
        EXPECT_EQ(record["path"], path) << "the path names the record too";
    }
    m_options.run.requestedCodePage = 50001;

    const std::string missing = (m_folder.path() / "gone.txt").string();
    // The failure stays within the record: the id comes back so that the sender can match it, the
    // reason names the file, and "text" is left out rather than sent empty.
    const JsonRecord failed = format(Json{{"id", 7}, {"path", missing}}.dump());
    EXPECT_EQ(failed.mark, platform::Mark::Failed);
    const Json record = Json::parse(failed.json);
    EXPECT_EQ(record["id"], 7);
    EXPECT_EQ(record["mark"], "x");
    EXPECT_NE(record["reason"].get<std::string>().find("gone.txt"), std::string::npos) << record;
    EXPECT_FALSE(record.contains("text"));
}

TEST_F(JsonRecordTest, APdfByPathIsReadByItsTextLayer) {
    if (!test::kReadsPdf) GTEST_SKIP() << "this build reads no PDFs";
    const std::filesystem::path pdfs(ZUNVELO_PDF_FIXTURES);
    m_options.run.requestedCodePage = 932;  // a PDF neither uses nor needs it
    const Json paper = formatted(Json{{"id", 1}, {"path", (pdfs / "paper.pdf").string()}}.dump());
    EXPECT_EQ(paper["mark"], "o") << paper;
    EXPECT_NE(paper["text"].get<std::string>().find("段落の整形について"), std::string::npos);
    // Zero, because the text layer is not bytes in a code page; the 932 asked for above must not
    // show up here.
    EXPECT_EQ(paper["codePage"], 0);
    EXPECT_EQ(paper["pdfPages"], 2);

    const Json locked =
        formatted(Json{{"id", 2}, {"path", (pdfs / "encrypted.pdf").string()}}.dump());
    EXPECT_EQ(locked["mark"], "x");
    EXPECT_NE(locked["reason"].get<std::string>().find("the PDF is password-protected"),
              std::string::npos)
        << locked;
}

TEST_F(JsonRecordTest, ALineThatIsNoRecordGetsXWithItsLineNumber) {
    // 600 nested arrays are valid JSON, so only the limit on depth can refuse this line.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const struct {
        std::string line;
        // Null where the line could not be read as a JSON object or was nested too deeply. Once
        // the object has been read its own id comes back, even if another field is wrong.
        Json id;
        std::string reason;  // after "line 5: "
    } cases[] = {
        {"{bad json", nullptr, "not JSON: "},
        {R"({"text": "a"} x)", nullptr, "not JSON: "},
        {"{\"text\": \"\xFF\"}", nullptr, "not JSON: "},   // not UTF-8
        {R"({"text": "\ud800"})", nullptr, "not JSON: "},  // half a surrogate pair
        {R"([{"text": "a"}])", nullptr, "a record is a JSON object"},
        {R"("text")", nullptr, "a record is a JSON object"},
        {R"({"id": )" + deep + R"(, "text": "a"})", nullptr, "values nested deeper than"},
        {R"({"id": 1})", 1, R"(a record needs "text" or "path")"},
        {R"({"id": 2, "text": ["a"]})", 2, R"("text" is not a string)"},
        {R"({"id": 3, "path": null})", 3, R"("path" is not a string)"},
        {R"({"id": 4, "text": "a", "path": "b"})", 4, R"(a record has "text" or "path", not both)"},
        {R"({"id": 5, "text": 1e309})", 5, R"("text" is not a string)"},
        // A field given twice: which one counts would be a guess.
        {R"({"id": 6, "text": "a", "text": "b"})", 6, R"(the field "text" is given twice)"},
        {R"({"id": 7, "path": "a", "path": "b"})", 7, R"(the field "path" is given twice)"},
        {R"({"id": 8, "n": 1, "text": "a", "n": 2})", 8, R"(the field "n" is given twice)"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters, since the deeply nested line alone has over 1200.
        SCOPED_TRACE(c.line.substr(0, 60));
        const JsonRecord record = format(c.line);
        EXPECT_EQ(record.mark, platform::Mark::Failed);
        const Json json = Json::parse(record.json);
        EXPECT_EQ(json["id"], c.id);
        EXPECT_EQ(json["mark"], "x");
        // Only the start is compared: after "not JSON: " comes a detail that the table leaves
        // open.
        EXPECT_TRUE(json["reason"].get<std::string>().starts_with("line 5: " + c.reason))
            << json["reason"];
    }
}

}  // namespace
}  // namespace zunvelo::cli
