// zunvelo-cli: the command-line twin of the window, for batches and scripts.
#include "cli/checked_output.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/guarded_run.h"
#include "cli/propose_command.h"
#include "cli/run_settings.h"
#include "cli/usage_text.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/whole_file.h"
#include "settings/rule_preset.h"
#include "settings/settings_store.h"
#include "version.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

namespace {

using namespace zunvelo::cli;

// The window's settings: the tool reads what the window saved and never writes it.
constexpr char kWindowSettingsName[] = "zunvelo";

int usageFailure(const std::string& message) {
    std::fprintf(stderr, "zunvelo-cli: %s\nTry 'zunvelo-cli --help' for more information.\n",
                 message.c_str());
    return 2;
}

// What standard output carries, for the message when it cannot be written.
std::string standardOutputContents(const CliOptions& options) {
    if (options.showHelp) return "the help text";
    if (options.showVersion) return "the version";
    if (options.listPresets) return "the list of ready rule sets";
    if (options.writesToStandardOutput()) return "the formatted text";
    if (options.explain) return "the explanation";
    if (options.jsonl) return "the records";
    return "the report";
}

int printOnStandardOutput(std::string_view text, const CliOptions& options) {
    CheckedOutput output(stdout, standardOutputContents(options));
    if (output.write(text)) return 0;
    printMessage(stderr, output.error());
    return 1;
}

// One line per ready rule set: its name for --preset, a tab, what it is for.
std::string presetList() {
    std::string list;
    for (const zunvelo::settings::RulePreset& preset : zunvelo::settings::rulePresets())
        list += std::string(preset.name) + "\t" + std::string(preset.english) + "\n";
    return list;
}

void printWarning(const std::string& warning) {
    std::fprintf(stderr, "zunvelo-cli: warning: %s\n", warning.c_str());
}

// Where a run's rules come from: the built-in ones (--defaults), a ready rule set
// (--preset), a rule set file (--settings), or what the window saved last. A rule set file named on
// the command line that cannot be read is an error, not a quiet fall-back to other rules.
std::variant<zunvelo::settings::Configuration, UsageError> startingConfiguration(
    const CliOptions& options, std::vector<zunvelo::settings::SettingsProblem>& problems) {
    using zunvelo::settings::SettingsProblem;
    using zunvelo::settings::SettingsStore;
    if (options.useDefaults || options.detect) return zunvelo::settings::Configuration::builtIn();
    if (options.preset) return zunvelo::settings::findRulePreset(*options.preset)->configuration();
    if (!options.settingsFile) return SettingsStore(kWindowSettingsName).load(problems);
    const std::string name = zunvelo::platform::displayPath(*options.settingsFile);
    std::error_code error;
    if (!std::filesystem::is_regular_file(*options.settingsFile, error))
        return UsageError{"--settings: cannot read '" + name +
                          "': " + (error ? error.message() : std::string("not a regular file"))};
    zunvelo::settings::Configuration configuration =
        SettingsStore::atFile(*options.settingsFile).load(problems);
    for (const SettingsProblem& problem : problems)
        if (problem.kind != SettingsProblem::Kind::WrongType)
            return UsageError{"--settings: cannot read '" + name + "'"};
    return configuration;
}

int runCommand(const CliOptions& options) {
    // A proposal reads the file alone: no saved rule takes part in it.
    if (options.propose) return proposeRuleForFile(options);
    // Every command-line pattern is checked before any file is touched, --detect included.
    std::vector<zunvelo::settings::SettingsProblem> problems;
    auto start = startingConfiguration(options, problems);
    if (const auto* error = std::get_if<UsageError>(&start)) return usageFailure(error->message);
    auto settings = buildRunSettings(std::get<zunvelo::settings::Configuration>(start), options);
    if (const auto* error = std::get_if<UsageError>(&settings)) return usageFailure(error->message);
    if (options.detect) return detectCodePages(options);

    for (const zunvelo::settings::SettingsProblem& problem : problems)
        printWarning(settingsWarning(problem));
    for (const std::string& warning : std::get<RunSettings>(settings).warnings)
        printWarning(warning);
    if (options.jsonl) return formatRecords(options, std::get<RunSettings>(settings));
    return formatFiles(options, std::get<RunSettings>(settings));
}

// Closing standard output pushes out what is still buffered, and a file system may report
// a failed write only now: the exit status must still hear of it. A failure already
// reported (the report, or a file's "x") is not reported twice.
int closeStandardOutput(int status, const CliOptions& options) {
    const bool reported = std::ferror(stdout) != 0;
    if (std::fclose(stdout) == 0) return status;
    const std::string reason = zunvelo::platform::lastIoErrorText();
    if (!reported)
        printMessage(stderr, "cannot write " + standardOutputContents(options) + ": " + reason);
    return 1;
}

int runTool(std::span<const char* const> args) {
    auto parsed = parseCommandLine(args, std::thread::hardware_concurrency());
    if (const auto* error = std::get_if<UsageError>(&parsed)) return usageFailure(error->message);
    const CliOptions& options = std::get<CliOptions>(parsed);

    int status = 0;
    if (options.showHelp)
        status = printOnStandardOutput(usageText(), options);
    else if (options.listPresets)
        status = printOnStandardOutput(presetList(), options);
    else if (options.showVersion)
        status =
            printOnStandardOutput(std::string("zunvelo-cli ") + zunvelo::kVersion + "\n", options);
    else
        status = runCommand(options);
    return closeStandardOutput(status, options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = zunvelo::platform::commandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    // A program may be started with no arguments at all, not even its own name.
    const std::span<const char* const> args(pointers);
    return runGuarded([&] { return runTool(args.empty() ? args : args.subspan(1)); }, stderr);
}
