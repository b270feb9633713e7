#include "cli/json_record.h"

#include "cli/explanation_json.h"
#include "cli/huge_json_numbers.h"
#include "cli/message_text.h"
#include "cli/record_text_field.h"
#include "engine/output/cp932_encoder.h"
#include "engine/utf8.h"

#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zunvelo::cli {
namespace {

using Json = nlohmann::json;

// Deeper values would only be passed back; the bound keeps a hostile line from taking
// the stack of whatever reads our output.
constexpr std::size_t kMaxDepth = 512;

// JSON Lines is UTF-8: that is what a record's text was read in.
constexpr int kRecordTextCodePage = 65001;

// The fields the output record sets itself; an input field of the same name is dropped.
// "path" comes back as it was: it names the record as much as "id" does.
constexpr std::array<std::string_view, 12> kOutputFields{
    "id",       "mark",     "text",     "elements",           "lines",
    "codePage", "pdfPages", "replaced", "replacedCharacters", "bestFit",
    "nearest",  "reason"};

// Whether the bytes are valid UTF-8 throughout, as the JSON writer's check has them.
bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(text.data(), pos, text.size(), c);
        if (c < 0) return false;
    }
    return true;
}

// The JSON string of `text`, written as nlohmann's writer does: the quotation mark, the
// backslash and the controls escaped (the short forms where JSON has one), everything
// else as it is. Bytes that are no UTF-8 are left to the writer, which marks them.
std::string jsonString(std::string_view text) {
    if (!isValidUtf8(text))
        return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    std::size_t plain = 0;  // where the bytes not yet copied begin
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        json.append(text, plain, i - plain);
        plain = i + 1;
        switch (byte) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\b': json += "\\b"; break;
        case '\t': json += "\\t"; break;
        case '\n': json += "\\n"; break;
        case '\f': json += "\\f"; break;
        case '\r': json += "\\r"; break;
        default:
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0xF];
        }
    }
    json.append(text, plain);
    json += '"';
    return json;
}

// Reads one record from the parser's events: "text" and "path" as strings, "id" and every
// other field as compact JSON to pass back. A value is written back from its events, so a
// number keeps the spelling it came with (a float's own text, an integer beyond 64 bits),
// and a string its value.
class RecordReader : public nlohmann::json_sax<Json> {
public:
    struct Field {
        std::string name;
        std::string json;
    };

    std::optional<std::string> text;
    std::optional<std::string> path;
    std::string id = "null";
    bool explain = false;  // "explain": true asks for the lines' fates
    std::vector<Field> others;
    std::string fieldProblem;  // a field of the wrong type, or twice: the record gets "x"
    std::string lineProblem;   // the line is no record at all

    // `readAhead`, when given, is the value of the first "text" field, which the line
    // that is parsed has as "" (see takeTextField).
    RecordReader(const HugeJsonNumbers& numbers, std::string* readAhead)
        : m_numbers(numbers), m_readAhead(readAhead) {}

    bool null() override { return scalar("null"); }
    bool boolean(bool value) override { return scalar(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return scalar(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& spelling) override {
        if (std::optional<std::string> original = m_numbers.original(spelling))
            return scalar(*original);
        return scalar(spelling);
    }
    bool string(string_t& value) override {
        if (m_depth == 1 && m_name == "text") {
            text = std::move(m_readAhead != nullptr ? *m_readAhead : value);
            m_readAhead = nullptr;
            return true;
        }
        if (m_depth == 1 && m_name == "path") {
            path = value;
            others.push_back({m_name, jsonString(value)});  // it names the record too
            return true;
        }
        return scalar(jsonString(value));
    }
    bool binary(binary_t&) override { return scalar("null"); }  // JSON text has none
    bool start_object(std::size_t) override { return open('{'); }
    bool end_object() override { return close('}'); }
    bool start_array(std::size_t) override { return open('['); }
    bool end_array() override { return close(']'); }
    bool key(string_t& name) override {
        if (m_depth == 1) {
            // Which of the two would count is anyone's guess: the record says it twice.
            if (!m_names.insert(name).second && fieldProblem.empty())
                fieldProblem = "the field " + jsonString(name) + " is given twice";
            m_name = std::move(name);
            return true;
        }
        separate();
        m_value += jsonString(name);
        m_value += ':';
        m_afterKey = true;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 7: syntax error
        // ..." -> "syntax error ... (column 7)": the line is ours to name.
        std::string what = error.what();
        if (const std::size_t name = what.find("] "); name != std::string::npos)
            what.erase(0, name + 2);
        if (what.starts_with("parse error"))
            if (const std::size_t colon = what.find(": "); colon != std::string::npos)
                what.erase(0, colon + 2);
        lineProblem = "not JSON: " + what + " (column " + std::to_string(position) + ")";
        return false;
    }

private:
    bool scalar(const std::string& json) {
        if (m_depth == 0) return notAnObject();
        separate();
        m_value += json;
        if (m_depth == 1) finishField();
        return true;
    }
    bool open(char bracket) {
        if (m_depth == 0) {
            if (bracket != '{') return notAnObject();
            m_depth = 1;
            return true;
        }
        if (m_depth >= kMaxDepth) {
            lineProblem = "values nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        separate();
        m_value += bracket;
        m_first.push_back(true);
        ++m_depth;
        return true;
    }
    bool close(char bracket) {
        --m_depth;
        if (m_depth == 0) return true;  // the record's own object
        m_value += bracket;
        m_first.pop_back();
        if (m_depth == 1) finishField();
        return true;
    }
    // The comma before a value or key inside a value being written back.
    void separate() {
        if (m_depth == 1) {
            m_value.clear();
            return;
        }
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first.back()) m_value += ',';
        m_first.back() = false;
    }
    void finishField() {
        if (m_name == "text" || m_name == "path") {
            if (fieldProblem.empty()) fieldProblem = "\"" + m_name + "\" is not a string";
        } else if (m_name == "id") {
            id = std::move(m_value);
        } else if (m_name == "explain") {
            // It comes back like any other field of the record.
            explain = m_value == "true";
            if (!explain && m_value != "false" && fieldProblem.empty())
                fieldProblem = "\"explain\" is neither true nor false";
            others.push_back({m_name, std::move(m_value)});
        } else if (std::ranges::find(kOutputFields, m_name) == kOutputFields.end()) {
            others.push_back({m_name, std::move(m_value)});
        }
        m_value.clear();
    }
    bool notAnObject() {
        lineProblem = "a record is a JSON object";
        return false;
    }

    const HugeJsonNumbers& m_numbers;
    std::string* m_readAhead;
    std::set<std::string> m_names;  // the record's fields so far
    std::size_t m_depth = 0;        // containers open, the record's own object included
    std::string m_name;             // the record's field being read
    std::string m_value;            // its value as JSON, so far
    std::vector<bool> m_first;
    bool m_afterKey = false;
};

class StringSink : public platform::ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

class DiscardingSink : public platform::ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

std::string elementsJson(const engine::ElementList& elements) {
    std::string json = "[";
    for (const engine::ElementRecord& element : elements) {
        if (json.size() > 1) json += ',';
        json += "{\"kind\":";
        json +=
            jsonString(element.kind ? std::string(kindInfo(*element.kind).name) : std::string());
        json += ",\"text\":";
        json += jsonString(engine::toUtf8(element.text));
        json += '}';
    }
    json += ']';
    return json;
}

// Fields only for what was substituted: a record of characters cp932 holds keeps exactly
// the fields it always had.
std::string substitutionsJson(const engine::CharacterTally& characters) {
    // Enough to see what a file lacks; a Korean text would list thousands.
    constexpr std::size_t kListedCharacters = 50;
    std::string json;
    if (characters.replaced > 0) {
        Json list = Json::array();
        for (const engine::CharacterCount& count : characters.mostReplaced(kListedCharacters)) {
            std::string text;
            engine::appendUtf8(text, count.character);
            list.push_back({{"char", text},
                            {"code", engine::codeText(count.character)},
                            {"count", count.count}});
        }
        json +=
            ",\"replacedCharacters\":" + list.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    if (characters.bestFit > 0) json += ",\"bestFit\":" + std::to_string(characters.bestFit);
    if (characters.nearest > 0) json += ",\"nearest\":" + std::to_string(characters.nearest);
    return json;
}

std::string passedBack(const RecordReader& record) {
    std::string json;
    for (const RecordReader::Field& field : record.others) {
        json += ',';
        json += jsonString(field.name);
        json += ':';
        json += field.json;
    }
    return json;
}

JsonRecord failed(const std::string& id, int codePage, std::string_view reason,
                  const std::string& others) {
    JsonRecord record;
    record.mark = platform::Mark::Failed;
    record.json = "{\"id\":" + id + ",\"mark\":\"x\",\"codePage\":" + std::to_string(codePage) +
                  ",\"reason\":" + jsonString(reason) + others + "}\n";
    return record;
}

std::string onLine(std::size_t lineNumber, std::string_view problem) {
    return "line " + std::to_string(lineNumber) + ": " + std::string(problem);
}

}  // namespace

JsonRecord formatJsonRecord(std::string_view line, std::size_t lineNumber,
                            const run::RunConfiguration& configuration,
                            const JsonRecordOptions& options) {
    HugeJsonNumbers numbers;
    const std::optional<std::string> protectedLine = numbers.protect(line);
    const std::string_view parsed = protectedLine ? std::string_view(*protectedLine) : line;
    std::optional<TextField> field = takeTextField(parsed);
    std::optional<RecordReader> reader;
    const auto readRecord = [&](std::string_view json, std::string* readAhead) {
        reader.emplace(numbers, readAhead);
        return Json::sax_parse(json, &*reader) && reader->lineProblem.empty();
    };
    // A line the parser refuses is read again whole, for the column its reason names.
    if (!(field && readRecord(field->rest, &field->text)) && !readRecord(parsed, nullptr))
        return failed("null", 0, onLine(lineNumber, reader->lineProblem), {});
    field.reset();
    RecordReader& record = *reader;
    const std::string others = passedBack(record);
    if (!record.fieldProblem.empty())
        return failed(record.id, 0, onLine(lineNumber, record.fieldProblem), others);
    if (record.text && record.path)
        return failed(record.id, 0,
                      onLine(lineNumber, "a record has \"text\" or \"path\", not both"), others);
    if (!record.text && !record.path)
        return failed(record.id, 0, onLine(lineNumber, "a record needs \"text\" or \"path\""),
                      others);

    engine::ElementList elements;
    run::RunResult result;
    run::RunOptions run = options.run;
    run.explain = record.explain;
    if (record.text) {
        // A record's text is formatted as the same text in a file would be.
        run.textOrigin = run::TextOrigin::TextFile;
        result = formatText(engine::fromUtf8(*record.text), elements, configuration, run);
        std::string().swap(*record.text);
        result.codePage = kRecordTextCodePage;
    } else {
        // A file as zunvelo-cli reads a FILE: detection, the code page asked for, the limit.
        const std::filesystem::path named(std::u8string(record.path->begin(), record.path->end()));
        const RecordFile file = checkRecordPath(named, options.paths);
        if (!file.refusal.empty())
            return failed(record.id, 0, onLine(lineNumber, file.refusal), others);
        result = formatFile(run::RunSource::file(file.file), &elements, configuration, run);
    }
    if (result.mark() == platform::Mark::Failed)
        return failed(record.id, result.codePage, failureText(result), others);

    // The formatted file's text as Unicode; the counts are what its cp932 bytes would lack.
    StringSink text;
    writeFormattedBytes(elements, configuration.mode, engine::OutputEncoding::Utf8, text, nullptr,
                        {}, result.nearest);
    DiscardingSink cp932;
    const engine::CharacterTally characters =
        writeFormattedBytes(elements, configuration.mode, engine::OutputEncoding::Cp932, cp932,
                            nullptr, {}, result.nearest);

    JsonRecord out;
    out.json = "{\"id\":" + record.id + ",\"mark\":\"o\",\"text\":" + jsonString(text.bytes);
    std::string().swap(text.bytes);
    if (options.withElements) {
        out.json += ",\"elements\":";
        out.json += elementsJson(elements);
    }
    if (result.explanation) {
        out.json += ",\"lines\":";
        out.json += explanationArray(*result.explanation);
    }
    out.json += ",\"codePage\":" + std::to_string(result.codePage);
    // A PDF has no code page (0); its page count says what was read instead.
    if (result.pdf) out.json += ",\"pdfPages\":" + std::to_string(result.pdf->count);
    out.json += ",\"replaced\":" + std::to_string(characters.replaced);
    out.json += substitutionsJson(characters) + others + "}\n";
    return out;
}

JsonRecord failedJsonRecord(std::string_view reason) { return failed("null", 0, reason, {}); }

}  // namespace zunvelo::cli
