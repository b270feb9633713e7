/*
 * Writes the fate of each input line as a JSON object, put together by hand, so the keys keep the
 * order of the code. appendLine makes one object; explanationLines ends each with a newline, while
 * explanationArray sets them in brackets without a file name. Strings go through jsonString for
 * quoting and escaping.
 */
#include "cli/explanation_json.h"

#include "engine/utf8.h"

#include <nlohmann/json.hpp>

namespace zunvelo::cli {
namespace {

using Json = nlohmann::json;

std::string jsonString(std::string_view text) {
    // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendLine(std::string& json, const engine::LineFate& fate, std::u16string_view text,
                std::string_view file) {
    json += '{';
    if (!file.empty()) {
        json += "\"file\":";
        json += jsonString(file);
        json += ',';
    }
    json += "\"line\":" + std::to_string(fate.line);
    if (fate.page) json += ",\"page\":" + std::to_string(*fate.page);
    json += ",\"kind\":";
    json += jsonString(fate.kind ? kindInfo(*fate.kind).name : std::string_view());
    json += ",\"by\":";
    json += jsonString(causeWord(fate.by));
    if (fate.by == engine::FateCause::Paragraph) {
        json += ",\"reason\":";
        json += jsonString(reasonWord(fate.reason));
    }
    json += ",\"element\":";
    json += fate.element ? std::to_string(*fate.element) : std::string("null");
    json += ",\"text\":";
    // The offset counts UTF-16 units into this same explanation's text; one past its end would
    // make substr throw.
    json += jsonString(engine::toUtf8(text.substr(fate.offset, fate.length)));
    json += '}';
}

}  // namespace

std::string explanationLines(const run::RunExplanation& explanation, std::string_view file) {
    std::string json;
    for (const engine::LineFate& fate : explanation.lines) {
        appendLine(json, fate, explanation.text, file);
        json += '\n';
    }
    return json;
}

std::string explanationArray(const run::RunExplanation& explanation) {
    std::string json = "[";
    for (const engine::LineFate& fate : explanation.lines) {
        // At size 1 only the bracket is there, so the first object gets no comma.
        if (json.size() > 1) json += ',';
        appendLine(json, fate, explanation.text, {});
    }
    json += ']';
    return json;
}

}  // namespace zunvelo::cli
