#pragma once
// The configuration a batch runs with: the saved settings (or the built-in ones), then the
// command line's overrides.

#include "cli/cli_options.h"
#include "run/run_configuration.h"
#include "settings/configuration.h"
#include "settings/settings_store.h"

#include <string>
#include <variant>
#include <vector>

namespace zunvelo::cli {

struct RunSettings {
    run::RunConfiguration configuration;
    std::vector<std::string> warnings;  // saved patterns that did not compile
};

// A command-line pattern that does not compile is a usage error; a saved one that does
// not compile leaves its kind unset, as in the window, with a warning.
std::variant<RunSettings, UsageError> buildRunSettings(const settings::Configuration& start,
                                                       const CliOptions& options);

// The warning for saved settings that could not be used: the file, the value and what
// stands in for it.
std::string settingsWarning(const settings::SettingsProblem& problem);

}  // namespace zunvelo::cli
