#pragma once
// The rules, use flags and mode a batch runs with: the saved ones or the built-in
// defaults, then the command line's overrides.

#include "cli/cli_options.h"
#include "engine/element_kind.h"
#include "engine/formatted_output.h"
#include "engine/rule_set.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace zunvelo::cli {

// What the window's controls would hold at start: mode text, check boxes, edit boxes.
struct StartingRules {
    std::u16string modeText;
    UseStates uses{};
    std::array<std::u16string, kElementKindCount> patterns;  // indexed by ElementKind
};

StartingRules builtInRules();
StartingRules savedRules(const std::string& settingsApplicationName);

// The mode the window's mode box would show for a stored text: the first of its two
// entries that begins with the text (letter case ignored), normal when none does.
OutputMode modeFromStoredText(const std::u16string& storedText);

struct RunSettings {
    RuleSet rules;
    UseStates uses{};
    OutputMode mode = OutputMode::Normal;
    std::vector<std::string> warnings;  // saved patterns that did not compile
};

// A command-line pattern that does not compile is a usage error; a saved one that does
// not compile leaves its kind unset, as in the window, with a warning.
std::variant<RunSettings, UsageError> buildRunSettings(const StartingRules& start,
                                                       const CliOptions& options);

}  // namespace zunvelo::cli
