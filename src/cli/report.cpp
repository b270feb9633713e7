#include "cli/report.h"

#include "cli/message_text.h"

#include <algorithm>

namespace zunvelo::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscaped(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when its bytes are none (a
// stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;  // the second byte's range, narrowed for the lead bytes that need it
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

bool isWellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// Bytes that are no UTF-8 become \xhh: a terminal or a script reading the report gets text.
std::string withBytesEscaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            appendEscaped(out, text[at++]);
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

// A report line holds exactly one line: breaks and tabs inside a reason become spaces, and
// bytes of a name in it that are no UTF-8 are escaped.
std::string oneLine(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return isWellFormed(text) ? text : withBytesEscaped(text);
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// A name that holds control characters or bytes that are no UTF-8 gets them escaped (\n,
// \r, \t, the others, DEL and such bytes as \xhh), so that its line stays one line of
// tab-separated text; its backslashes are then doubled too, so that the escapes read back
// unambiguously. Any other name is printed exactly as it is: scripts that match such names
// keep working, and a Windows path keeps its single backslashes.
std::string printableName(std::string_view name) {
    if (std::ranges::none_of(name, isControl) && isWellFormed(name)) return std::string(name);
    std::string printable;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = sequenceLength(name, at);
        const char c = name[at];
        if (length > 1) {
            printable.append(name.substr(at, length));
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '\\': printable += "\\\\"; break;
        case '\n': printable += "\\n"; break;
        case '\r': printable += "\\r"; break;
        case '\t': printable += "\\t"; break;
        default:
            if (length == 0 || isControl(c))
                appendEscaped(printable, c);
            else
                printable += c;
        }
    }
    return printable;
}

// "• U+2022 ×3, – U+2013 ×2; best-fit 12; nearest 40": what the file lacks, by name.
std::string substitutionText(const engine::CharacterTally& characters) {
    std::string text;
    for (const engine::CharacterCount& count : characters.mostReplaced(engine::kNamedCharacters)) {
        if (!text.empty()) text += ", ";
        text += countText(count);
    }
    if (characters.replacedCharacters.size() > engine::kNamedCharacters) text += ", ...";
    const auto part = [&text](const char* name, std::size_t count) {
        if (count == 0) return;
        if (!text.empty()) text += "; ";
        text += name + std::to_string(count);
    };
    part("best-fit ", characters.bestFit);
    part("nearest ", characters.nearest);
    return text;
}

}  // namespace

std::string reportLine(std::string_view path, const run::RunResult& result) {
    const platform::Mark mark = result.mark();
    std::string line(markText(mark));
    line += '\t';
    line += printableName(path);
    if (mark == platform::Mark::Failed) {
        line += '\t';
        line += oneLine(failureText(result));
    } else if (result.characters.anySubstituted()) {
        line += '\t';
        line += std::to_string(result.characters.replaced);
        if (const std::string text = substitutionText(result.characters); !text.empty()) {
            line += '\t';
            line += text;
        }
    }
    line += '\n';
    return line;
}

std::string detectionLine(std::string_view path, const run::RunResult& result) {
    if (result.mark() == platform::Mark::Failed) return reportLine(path, result);
    std::string line = result.pdf ? "PDF" : std::to_string(result.codePage);
    line += '\t';
    line += printableName(path);
    line += '\n';
    return line;
}

}  // namespace zunvelo::cli
