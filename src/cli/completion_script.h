#pragma once
// The bash completion of zunvelo-cli, made at build time from the help text, the kind
// table and the code page list, so that it offers what the tool takes.

#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::cli {

// One option as the help text lists it: "--mode" with a value, "--defaults" without.
struct HelpOption {
    std::string name;
    bool takesValue = false;

    bool operator==(const HelpOption&) const = default;
};

// The options of a help text: the lines that start with two spaces and a dash, each
// holding one or more comma-separated names, a value's placeholder after a name, then
// at least two spaces before the description.
std::vector<HelpOption> helpOptions(std::string_view helpText);

// The completion template with its placeholders filled: @OPTIONS@ (the names, space
// separated), @VALUED_OPTIONS@ (those that take a value, '|' separated), @KINDS@ and
// @CODE_PAGES@. Empty if a placeholder is missing, so that a broken template fails the build.
std::string completionScript(std::string_view templateText, std::string_view helpText);

}  // namespace zunvelo::cli
