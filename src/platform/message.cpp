/*
 * Turns a form such as "[{file}: ]{detail}" into text by two nested scans. The outer one splits
 * the form at its brackets; the inner one replaces names in braces with the message's values and
 * reports whether one was empty, which decides if a bracketed part is kept. Splitting comes before
 * filling, so brackets or braces inside a value are never read as markup.
 */
#include "platform/message.h"

#include <optional>

namespace zunvelo::platform {
namespace {

// The value a name in braces stands for; none for a name no message has.
std::optional<std::string> valueOf(std::string_view name, const Message& message) {
    if (name == "file") return message.file;
    if (name == "other") return message.other;
    if (name == "kind") return message.kind;
    // Numbers become text even when zero, so "0" counts as present and only an empty string value
    // can drop a bracketed part.
    if (name == "codePage") return std::to_string(message.codePage);
    if (name == "codePageName") return message.codePageName;
    if (name == "page") return std::to_string(message.page);
    if (name == "pageCount") return std::to_string(message.pageCount);
    if (name == "place") return std::to_string(message.place);
    if (name == "size") return std::to_string(message.size);
    if (name == "limit") return std::to_string(message.limit);
    if (name == "owner") return std::to_string(message.owner);
    if (name == "group") return std::to_string(message.group);
    if (name == "detail") return message.detail;
    return std::nullopt;
}

// Appends `part` filled; false when a value in it was empty.
bool fillPart(std::string_view part, const Message& message, std::string& text) {
    bool complete = true;
    while (!part.empty()) {
        const std::size_t open = part.find('{');
        // With no '{' this is npos too, so the one test below covers both a missing and an
        // unclosed brace.
        const std::size_t close = open == std::string_view::npos ? open : part.find('}', open);
        if (close == std::string_view::npos) {
            text += part;
            break;
        }
        text += part.substr(0, open);
        const std::string_view name = part.substr(open + 1, close - open - 1);
        if (const std::optional<std::string> value = valueOf(name, message)) {
            complete = complete && !value->empty();
            text += *value;
        } else {
            // An unknown name keeps both braces and does not count as empty.
            text += part.substr(open, close - open + 1);
        }
        part.remove_prefix(close + 1);
    }
    return complete;
}

}  // namespace

std::string fillMessageForm(std::string_view form, const Message& message) {
    std::string text;
    while (!form.empty()) {
        const std::size_t open = form.find('[');
        const std::size_t close = open == std::string_view::npos ? open : form.find(']', open);
        if (close == std::string_view::npos) {
            fillPart(form, message, text);
            break;
        }
        fillPart(form.substr(0, open), message, text);
        // "[A|B]": A when all its values are there, else B.
        const std::string_view inside = form.substr(open + 1, close - open - 1);
        const std::size_t bar = inside.find('|');
        // Filled apart from `text`, so that an incomplete A leaves nothing behind: with no file,
        // "[{file}: ]" would otherwise add ": ".
        std::string optional;
        if (fillPart(inside.substr(0, bar), message, optional))
            text += optional;
        else if (bar != std::string_view::npos)
            fillPart(inside.substr(bar + 1), message, text);
        form.remove_prefix(close + 1);
    }
    return text;
}

}  // namespace zunvelo::platform
