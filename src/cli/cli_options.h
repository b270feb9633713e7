#pragma once
// The command line of zunvelo-cli, read into plain values before any file is touched.

#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zunvelo::cli {

// The name that stands for standard input as FILE and for standard output after -o.
inline constexpr std::string_view kStandardStream = "-";

struct CliOptions {
    bool showHelp = false;
    bool showVersion = false;
    bool useDefaults = false;  // start from the kinds table instead of the saved rules
    std::optional<std::filesystem::path> settingsFile;  // start from this rule set file
    std::optional<std::string> preset;                  // or from this ready rule set
    bool listPresets = false;
    std::optional<engine::OutputMode> mode;
    engine::ReflowOptions reflow;                 // both off unless asked for
    engine::ReflowOptions pdfReflow{true, true};  // for PDFs: both on unless turned off
    std::vector<std::pair<engine::ElementKind, bool>> useOverrides;  // in command-line order
    std::vector<std::pair<engine::ElementKind, std::u16string>>
        ruleOverrides;     // in command-line order
    int codePage = 50001;  // requested for every file anew
    bool detect = false;
    bool jsonl = false;          // JSON Lines records on standard input instead of FILEs
    bool jsonlElements = false;  // each output record lists its elements too
    // Files that "path" records may have read: those below the folder, or with allowPaths
    // any; neither, none.
    std::optional<std::filesystem::path> pathsUnder;
    bool allowPaths = false;
    bool explain = false;  // each input line's fate instead of the formatted text
    engine::OutputEncoding outputEncoding = engine::OutputEncoding::Cp932;
    std::optional<bool> nearestCharacters;            // unset: on for a PDF
    std::optional<std::filesystem::path> outputPath;  // "-" is standard output
    std::optional<std::size_t> inputLimit;            // bytes; the machine's default when not given
    unsigned jobs = 1;
    std::vector<std::filesystem::path> files;  // "-" is standard input
    // --propose KIND: a rule for KIND from the 1-based input lines of --lines, none of
    // those of --not-lines, instead of formatting.
    std::optional<engine::ElementKind> propose;
    std::vector<std::size_t> proposeLines;
    std::vector<std::size_t> proposeNotLines;

    bool writesToStandardOutput() const { return outputPath && *outputPath == kStandardStream; }
};

struct UsageError {
    std::string message;  // UTF-8, one line, without the program's name
};

// `args` are the arguments after the program's name, as bytes. `defaultJobs` is what -j
// means when it is not given (the number of cores; at most four are used).
std::variant<CliOptions, UsageError> parseCommandLine(std::span<const char* const> args,
                                                      unsigned defaultJobs);

// "932", "cp932", "shift_jis", "65001", "utf-8" ... letter case ignored.

}  // namespace zunvelo::cli
