#pragma once
// A file's failure as the tool records it. The mark "o"/"x" is read from the failure alone,
// so the two cannot disagree.

#include "engine/formatting_run.h"

#include <exception>
#include <string>

namespace zunvelo::cli {

Mark markOf(const RunResult& result);

// Makes `result` a failure with its reason, keeping what it already says (code page ...).
void setFailure(RunResult& result, RunResult::Failure failure, std::string reason);

RunResult failedWith(RunResult::Failure failure, std::string reason);

// The words for an exception caught where no better reason is known.
std::string exceptionText(const std::exception_ptr& error);

}  // namespace zunvelo::cli
