#pragma once
// Each input line's fate as one JSON object, for zunvelo-cli --explain and the "lines"
// of a JSON Lines record: {"line": 12, "page": 3, "kind": "Section", "by": "rule",
// "element": 4, "text": "2.1 Methods"}.

#include "run/formatting_run.h"

#include <string>
#include <string_view>

namespace zunvelo::cli {

// One object per line, each ended by a line feed; `file`, when not empty, is named in
// each of them.
std::string explanationLines(const run::RunExplanation& explanation, std::string_view file = {});

// The same objects as one JSON array.
std::string explanationArray(const run::RunExplanation& explanation);

}  // namespace zunvelo::cli
