#include "cli/record_text_field.h"

#include "engine/utf8.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstring>

namespace zunvelo::cli {
namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view line, std::size_t at) {
    while (at < line.size() && isJsonSpace(line[at])) ++at;
    return at;
}

// The closing quotation mark of the string whose contents start at `from`: the first
// after an even run of backslashes. Nothing when the line ends first.
std::optional<std::size_t> stringEnd(std::string_view line, std::size_t from) {
    for (std::size_t at = from;;) {
        const void* found = std::memchr(line.data() + at, '"', line.size() - at);
        if (found == nullptr) return std::nullopt;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        std::size_t backslashes = 0;
        while (at - backslashes > from && line[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at;
        ++at;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape after a backslash at `at` (which moves past it) appended as UTF-8; false for
// one this reader leaves to the parser.
bool appendEscape(std::string_view body, std::size_t& at, std::string& out) {
    if (at + 1 >= body.size()) return false;
    const char kind = body[at + 1];
    at += 2;
    switch (kind) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '/': out += '/'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    default: return false;
    }
    if (at + 4 > body.size()) return false;
    char32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(body[at + i]);
        if (digit < 0) return false;
        code = code * 16 + static_cast<char32_t>(digit);
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;  // pairs are the parser's
    at += 4;
    engine::appendUtf8(out, code);
    return true;
}

// Moves past the UTF-8 character at `at`; false when it is none.
bool skipUtf8Character(std::string_view body, std::size_t& at) {
    UChar32 c = 0;
    U8_NEXT(body.data(), at, body.size(), c);
    return c >= 0;
}

// The string's contents decoded, or nothing at a control character, an invalid UTF-8
// sequence or an escape left to the parser.
std::optional<std::string> decodedString(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    std::size_t plain = 0;  // where the bytes not yet copied begin
    std::size_t at = 0;
    while (at < body.size()) {
        const auto byte = static_cast<unsigned char>(body[at]);
        if (byte >= 0x20 && byte < 0x80 && byte != '\\') {
            ++at;
            continue;
        }
        if (byte >= 0x80) {
            if (!skipUtf8Character(body, at)) return std::nullopt;
            continue;
        }
        if (byte < 0x20) return std::nullopt;
        out.append(body, plain, at - plain);
        if (!appendEscape(body, at, out)) return std::nullopt;
        plain = at;
    }
    out.append(body, plain);
    return out;
}

// The field whose value starts after the colon at `colon`, when it is a string read
// beyond doubt.
std::optional<TextField> textFieldAt(std::string_view line, std::size_t colon) {
    const std::size_t value = skipSpace(line, colon + 1);
    if (value == line.size() || line[value] != '"') return std::nullopt;
    const std::optional<std::size_t> valueEnd = stringEnd(line, value + 1);
    if (!valueEnd) return std::nullopt;
    std::optional<std::string> text = decodedString(line.substr(value + 1, *valueEnd - value - 1));
    if (!text) return std::nullopt;
    TextField field;
    field.text = std::move(*text);
    field.rest.reserve(line.size() - (*valueEnd - value - 1));
    field.rest.append(line.substr(0, value + 1)).append(line.substr(*valueEnd));
    return field;
}

}  // namespace

std::optional<TextField> takeTextField(std::string_view line) {
    std::size_t at = skipSpace(line, 0);
    if (at == line.size() || line[at] != '{') return std::nullopt;
    std::size_t depth = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '"') {
            const std::optional<std::size_t> end = stringEnd(line, at + 1);
            if (!end) return std::nullopt;
            const std::string_view name = line.substr(at + 1, *end - at - 1);
            at = skipSpace(line, *end + 1);
            // Only a key of the record's own object is followed by a colon there.
            const bool isOwnKey = depth == 1 && at < line.size() && line[at] == ':';
            if (isOwnKey && name == "text") return textFieldAt(line, at);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return std::nullopt;
            --depth;
        }
        ++at;
    }
    return std::nullopt;
}

}  // namespace zunvelo::cli
