#pragma once
// The lines the tool prints for its files: one report line per file, or the detection line.

#include "run/formatting_run.h"

#include <string>
#include <string_view>

namespace zunvelo::cli {

// "o<TAB>path", "o<TAB>path<TAB>replaced" or "x<TAB>path<TAB>reason", with a line feed.
// Control characters in a path are escaped (\n, \t, \x1b), so each file keeps one line.
std::string reportLine(std::string_view path, const run::RunResult& result);

// "932<TAB>path" or, when the input could not be read, "x<TAB>path<TAB>reason".
std::string detectionLine(std::string_view path, const run::RunResult& result);

}  // namespace zunvelo::cli
