#include "cli/report.h"

#include "cli/bilingual_message.h"

#include <algorithm>

namespace zunvelo::cli {
namespace {

// A report line holds exactly one line: breaks and tabs inside a reason become spaces.
std::string oneLine(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// A name that holds control characters gets them escaped (\n, \r, \t, the others and DEL
// as \xhh), so that its line stays one line of tab-separated fields; its backslashes are
// then doubled too, so that the escapes read back unambiguously. A name without control
// characters is printed exactly as it is: scripts that match such names keep working, and
// a Windows path keeps its single backslashes.
std::string printableName(std::string_view name) {
    if (std::ranges::none_of(name, isControl)) return std::string(name);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string printable;
    for (const char c : name) {
        switch (c) {
        case '\\': printable += "\\\\"; break;
        case '\n': printable += "\\n"; break;
        case '\r': printable += "\\r"; break;
        case '\t': printable += "\\t"; break;
        default:
            if (isControl(c)) {
                const auto byte = static_cast<unsigned char>(c);
                printable += "\\x";
                printable += kHex[byte >> 4];
                printable += kHex[byte & 0xF];
            } else {
                printable += c;
            }
        }
    }
    return printable;
}

// "• U+2022 ×3, – U+2013 ×2; best-fit 12; nearest 40": what the file lacks, by name.
std::string substitutionText(const CharacterTally& characters) {
    std::string text;
    for (const CharacterCount& count : characters.mostReplaced(kNamedCharacters)) {
        if (!text.empty()) text += ", ";
        text += countText(count);
    }
    if (characters.replacedCharacters.size() > kNamedCharacters) text += ", ...";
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

std::string reportLine(std::string_view path, const RunResult& result) {
    const Mark mark = result.mark();
    std::string line(markText(mark));
    line += '\t';
    line += printableName(path);
    if (mark == Mark::Failed) {
        line += '\t';
        line += oneLine(bilingualMessage(result.reason));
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

std::string detectionLine(std::string_view path, const RunResult& result) {
    if (result.mark() == Mark::Failed) return reportLine(path, result);
    std::string line = result.pdf ? "PDF" : std::to_string(result.codePage);
    line += '\t';
    line += printableName(path);
    line += '\n';
    return line;
}

}  // namespace zunvelo::cli
