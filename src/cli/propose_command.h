#pragma once
// zunvelo-cli --propose: a rule from marked lines, for scripts and for trying rules out
// before they go into the window.

#include "cli/cli_options.h"

namespace zunvelo::cli {

// Reads the one FILE as a run would, proposes a rule for options.propose from its marked
// lines and prints it on the first line of standard output, then the 1-based numbers of
// the lines it takes, one per line. 0 with a rule, 1 when the input cannot be read or no
// rule fits the marks (the reason on standard error), 2 for a line beyond the input.
int proposeRuleForFile(const CliOptions& options);

}  // namespace zunvelo::cli
