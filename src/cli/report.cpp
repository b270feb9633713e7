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

}  // namespace

std::string reportLine(std::string_view path, const RunResult& result) {
    const Mark mark = result.mark();
    std::string line(markText(mark));
    line += '\t';
    line += path;
    if (mark == Mark::Failed) {
        line += '\t';
        line += oneLine(bilingualMessage(result.reason));
    } else if (result.replaced > 0) {
        line += '\t';
        line += std::to_string(result.replaced);
    }
    line += '\n';
    return line;
}

std::string detectionLine(std::string_view path, const RunResult& result) {
    if (result.mark() == Mark::Failed) return reportLine(path, result);
    std::string line = std::to_string(result.codePage);
    line += '\t';
    line += path;
    line += '\n';
    return line;
}

}  // namespace zunvelo::cli
