/*
 * Turns the starting configuration and the command line's options into what a run needs, and words
 * the problems met on the way. The options are copied into overrides and handed over together with
 * the start configuration. A bad override ends the build with a usage error, while a bad saved
 * pattern only adds a warning.
 */
#include "cli/run_settings.h"

#include "cli/message_text.h"
#include "settings/preferences_store.h"

namespace zunvelo::cli {

std::variant<RunSettings, UsageError> buildRunSettings(const settings::Configuration& start,
                                                       const CliOptions& options) {
    // The window's preferences are the window's: the tool's reflow options and output
    // encoding are its own options, off and cp932 unless given.
    settings::RunOverrides overrides;
    overrides.mode = options.mode;
    overrides.uses = options.useOverrides;
    overrides.rules = options.ruleOverrides;
    overrides.reflow = options.reflow;
    overrides.pdfReflow = options.pdfReflow;
    overrides.encoding = options.outputEncoding;
    overrides.nearestCharacters = options.nearestCharacters;
    overrides.inputLimit = options.inputLimit;
    settings::BuiltConfiguration built =
        settings::buildRunConfiguration(start, settings::Preferences{}, overrides);
    // Tested before anything is taken from `built`, so a usage error returns without the warnings
    // about saved patterns.
    if (built.overrideError)
        return UsageError{"--rule " + messageText(built.overrideError->asMessage())};
    // Only `run` is moved out; patternErrors is a separate member and can still be read below.
    RunSettings settings{std::move(built.run), {}};
    for (const engine::PatternError& error : built.patternErrors)
        settings.warnings.push_back("saved pattern ignored: " + messageText(error.asMessage()));
    return settings;
}

std::string settingsWarning(const settings::SettingsProblem& problem) {
    using Kind = settings::SettingsProblem::Kind;
    const std::string file = "'" + problem.file + "'";
    switch (problem.kind) {
    case Kind::NotAFile:
        return "cannot read the saved settings " + file +
               ": not a regular file; the built-in settings are used";
    case Kind::Unreadable:
        return "cannot read the saved settings " + file +
               (problem.detail.empty() ? "" : ": " + problem.detail) +
               "; the built-in settings are used";
    // Leaves the switch for the return after it, which also gives the function a value on its last
    // path.
    case Kind::WrongType: break;
    }
    return "the saved value " + problem.value + " in " + file +
           " is of the wrong type; the built-in value '" + problem.builtInValue + "' is used";
}

}  // namespace zunvelo::cli
