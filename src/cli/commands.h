#pragma once
// What the tool does: format its FILEs, only tell which code page automatic recognition
// would choose for them, or format the JSON Lines records of standard input. Each returns
// the exit status (0 all "o", 1 some "x").

#include "cli/cli_options.h"
#include "cli/run_settings.h"

namespace zunvelo::cli {

int formatFiles(const CliOptions& options, const RunSettings& settings);
int detectCodePages(const CliOptions& options);
int formatRecords(const CliOptions& options, const RunSettings& settings);

}  // namespace zunvelo::cli
