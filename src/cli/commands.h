#pragma once
// The two things the tool does with its FILEs: format them, or only tell which code page
// automatic recognition would choose. Each returns the exit status (0 all "o", 1 some "x").

#include "cli/cli_options.h"
#include "cli/run_settings.h"

namespace zunvelo::cli {

int formatFiles(const CliOptions& options, const RunSettings& settings);
int detectCodePages(const CliOptions& options);

}  // namespace zunvelo::cli
