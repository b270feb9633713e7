#pragma once
// Ready rule sets for common layouts: each gives all fifteen patterns and use flags, for
// the window's Rules menu and zunvelo-cli --preset.

#include "settings/configuration.h"

#include <span>
#include <string_view>

namespace zunvelo::settings {

struct RulePreset {
    std::string_view name;         // for the command line: "ja-journal"
    std::u16string_view japanese;  // the menu's entry in the Japanese window
    std::string_view english;      // and in the English one
    // Kind by kind: whether it is used, and its pattern.
    struct Rule {
        engine::ElementKind kind;
        bool use;
        std::u16string_view pattern;
    };
    std::span<const Rule> rules;  // every kind once

    // The rule set as saved settings would give it; the mode stays as it is.
    Configuration configuration(
        std::optional<engine::OutputMode> mode = engine::OutputMode::Normal) const;
};

std::span<const RulePreset> rulePresets();

// The preset of that name; none when there is none.
const RulePreset* findRulePreset(std::string_view name);

}  // namespace zunvelo::settings
