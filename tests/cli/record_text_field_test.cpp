// The record's text read ahead of the parser: where it is taken, the value and the rest of
// the line are exactly what the parser makes of the whole line; where anything is unusual,
// the whole line is left to the parser.
#include "cli/record_text_field.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zunvelo::cli {
namespace {

using Json = nlohmann::json;

TEST(RecordTextFieldTest, ATakenTextIsWhatTheParserReadsAndTheRestParsesAlike) {
    const std::string taken[] = {
        R"({"id": 1, "text": "本文です。\r\n続き"})",
        R"({"text":"a\"b\\c\/d\b\f\n\r\t"})",
        R"({"text":"\u00e9\u3042\uFFFF\u0000x"})",
        R"({"text":"\\\"q\\"})",
        R"(  {"text" : "spaced" , "id" : [1, {"text": "inner"}]})",
        R"({"a": {"text": "inner"}, "b": ["text", ":"], "text": "outer"})",
        R"({"id": {"text": "deep", "arr": [{"text": "x"}]}, "text": "after"})",
        "{\"text\":\"\xF0\x9F\x98\x80 \xEF\xBF\xBF \x7F\"}",
        R"({"text": "ok"} trailing)",  // and that this is no JSON
        R"({"text": "ok",})",
    };
    for (const std::string& line : taken) {
        SCOPED_TRACE(line);
        const std::optional<TextField> field = takeTextField(line);
        ASSERT_TRUE(field);
        EXPECT_EQ(Json::accept(field->rest), Json::accept(line));
        if (!Json::accept(line)) continue;
        Json whole = Json::parse(line);
        Json rest = Json::parse(field->rest);
        EXPECT_EQ(field->text, whole["text"].get<std::string>());
        EXPECT_EQ(rest["text"], "");
        rest["text"] = whole["text"];
        EXPECT_EQ(rest, whole);
    }
    // The first of two is taken; the parser is left to say that there are two.
    const std::optional<TextField> twice = takeTextField(R"({"text": "x", "text": "y"})");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->text, "x");
    EXPECT_EQ(twice->rest, R"({"text": "", "text": "y"})");
}

TEST(RecordTextFieldTest, AnythingUnusualIsLeftToTheParser) {
    const std::string left[] = {
        R"({"text":"\ud83d\ude00"})",  // pairs of escapes
        R"({"text":"\ud83d"})",
        R"({"text":"\x"})",
        R"({"text":"\u12g4"})",
        R"({"text":"\u12"})",
        "{\"text\":\"a\tb\"}",  // a control character
        "{\"text\":\"\xFF\"}",
        "{\"text\":\"\xED\xA0\x80\"}",
        "{\"text\":\"\xE3\x81\"}",
        R"({"text":"open)",
        R"({"text": 12})",
        R"({"te\u0078t": "a key with an escape"})",
        R"(["text", "x"])",
        R"({"id": "text"})",
        R"(null)",
        "",
    };
    for (const std::string& line : left) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(takeTextField(line));
    }
}

}  // namespace
}  // namespace zunvelo::cli
