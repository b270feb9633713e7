#include "cli/run_failure.h"

#include <utility>

namespace zunvelo::cli {

Mark markOf(const RunResult& result) {
    return result.failure == RunResult::Failure::None ? Mark::Ok : Mark::Failed;
}

void setFailure(RunResult& result, RunResult::Failure failure, std::string reason) {
    result.failure = failure;
    // Kept for readers of the engine's field; the tool itself goes by markOf.
    result.mark = markOf(result);
    result.reason = std::move(reason);
}

RunResult failedWith(RunResult::Failure failure, std::string reason) {
    RunResult result;
    setFailure(result, failure, std::move(reason));
    return result;
}

}  // namespace zunvelo::cli
