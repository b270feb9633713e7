#include "cli/run_settings.h"

namespace zunvelo::cli {

std::variant<RunSettings, UsageError> buildRunSettings(settings::Configuration start,
                                                       const CliOptions& options) {
    RunSettings settings;
    settings.mode = options.mode.value_or(start.outputMode());
    settings.uses = start.uses;
    for (const auto& [kind, used] : options.useOverrides)
        settings.uses[static_cast<std::size_t>(kind)] = used;

    // Every pattern of the command line must compile, even one a later --rule replaces.
    RuleSet scratch;
    for (const auto& [kind, pattern] : options.ruleOverrides) {
        if (const std::optional<PatternError> error = scratch.compileRule(kind, pattern))
            return UsageError{"--rule " + error->describe()};
    }

    // The last non-empty --rule of a kind stands in for its edit box; an empty one is an
    // empty box and keeps what the box held.
    for (const auto& [kind, pattern] : options.ruleOverrides) {
        if (!pattern.empty()) start.patterns[static_cast<std::size_t>(kind)] = pattern;
    }
    for (const PatternError& error : settings.rules.compileRules(start.patterns))
        settings.warnings.push_back("saved pattern ignored: " + error.describe());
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
    case Kind::WrongType: break;
    }
    return "the saved value " + problem.value + " in " + file +
           " is of the wrong type; the built-in value '" + problem.builtInValue + "' is used";
}

}  // namespace zunvelo::cli
