#pragma once
// A file's failure as the tool records it. The mark "o"/"x" is read from the failure alone,
// so the two cannot disagree.

#include "engine/formatting_run.h"

#include <string>

namespace zunvelo::cli {

Mark markOf(const RunResult& result);

// Makes `result` a failure with its reason, keeping what it already says (code page ...).
void setFailure(RunResult& result, RunResult::Failure failure, std::string reason);

RunResult failedWith(RunResult::Failure failure, std::string reason);

}  // namespace zunvelo::cli
