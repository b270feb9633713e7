/*
 * Works out a rule from example lines of one file and prints its pattern, followed by the numbers
 * of the lines it takes. The input is read as text, split into lines, checked against the line
 * numbers given, and passed to engine::proposeRule(). Users count lines from 1 and the engine from
 * 0, so numbers are converted on the way in and back on the way out. An unreadable input or no
 * fitting rule ends with status 1, a line number beyond the text with 2.
 */
#include "cli/propose_command.h"

#include "cli/message_text.h"
#include "cli/stderr_host.h"
#include "engine/classify/rule_proposal.h"
#include "engine/utf8.h"
#include "platform/console.h"
#include "platform/whole_file.h"
#include "run/formatting_run.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

// Each number must be at least 1, as parseLineNumbers() ensures; a 0 would wrap to the largest
// size_t.
std::vector<std::size_t> toIndices(const std::vector<std::size_t>& lineNumbers) {
    std::vector<std::size_t> indices;
    indices.reserve(lineNumbers.size());
    for (const std::size_t number : lineNumbers) indices.push_back(number - 1);
    return indices;
}

void fail(const std::string& message) {
    std::fprintf(stderr, "zunvelo-cli: %s\n", message.c_str());
}

}  // namespace

int proposeRuleForFile(const CliOptions& options) {
    // Needs at least one file in the options, since front() on an empty vector is undefined.
    const std::filesystem::path& file = options.files.front();
    const std::string label =
        file == kStandardStream ? std::string("standard input") : platform::displayPath(file);
    const std::size_t limit = options.inputLimit.value_or(platform::defaultInputLimit());
    StderrHost host;
    run::RunOptions runOptions;
    runOptions.requestedCodePage = options.codePage;
    runOptions.host = &host;

    std::u16string text;
    std::optional<platform::FileBytes> standardInput;
    run::RunResult read;
    if (file == kStandardStream) {
        standardInput = platform::readWholeStream(stdin, "standard input", limit);
        if (!standardInput->outcome.ok()) {
            fail(messageText(standardInput->outcome.message));
            return 1;
        }
        // The bytes are already in memory, but they go through the same readText() as a file, so
        // the requested code page and the limit apply to both.
        read =
            readText(run::RunSource::memory(standardInput->bytes, file), limit, runOptions, text);
    } else {
        read = readText(run::RunSource::file(file), limit, runOptions, text);
    }
    if (read.failure != platform::Failure::None) {
        fail(messageText(read.message));
        return 1;
    }

    // The lines are views into text, which must stay alive and unchanged until the proposal is
    // made.
    const std::vector<std::u16string_view> lines = engine::splitInputLines(text);
    // Both lists are checked before any number becomes an index. With 10 lines, number 10 passes
    // as index 9, while 11 would point past the end.
    for (const auto* numbers : {&options.proposeLines, &options.proposeNotLines})
        for (const std::size_t number : *numbers)
            if (number > lines.size()) {
                fail("line " + std::to_string(number) + " is beyond the " +
                     std::to_string(lines.size()) + " lines of " + label);
                return 2;
            }
    const engine::RuleProposal proposal = engine::proposeRule(
        lines, toIndices(options.proposeLines), toIndices(options.proposeNotLines));
    // An empty pattern is how the engine says that no rule separates the two lists.
    if (proposal.pattern.empty()) {
        fail("no rule takes every line of --lines and none of --not-lines in " + label);
        return 1;
    }
    std::string out = engine::toUtf8(proposal.pattern) + "\n";
    for (const std::size_t index : proposal.taken) out += std::to_string(index + 1) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace zunvelo::cli
