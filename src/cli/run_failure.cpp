#include "cli/run_failure.h"

#include <new>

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

std::string exceptionText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unexpected failure";
    }
}

}  // namespace zunvelo::cli
