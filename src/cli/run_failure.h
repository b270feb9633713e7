#pragma once
// A file's failure as the tool records it where no run could give one.

#include "run/formatting_run.h"

#include <exception>
#include <string>

namespace zunvelo::cli {

// Makes `result` a failure with its message, keeping what it already says (code page ...).
void setFailure(run::RunResult& result, platform::Failure failure, platform::Message message);

// The words for an exception caught where no better reason is known.
std::string exceptionText(const std::exception_ptr& error);

}  // namespace zunvelo::cli
