/*
 * Records a failure in a run's result, and turns a caught exception into words for a person to
 * read.
 */
#include "cli/run_failure.h"

#include <new>

namespace zunvelo::cli {

void setFailure(run::RunResult& result, platform::Failure failure, platform::Message message) {
    result.failure = failure;
    result.message = std::move(message);
}

std::string exceptionText(const std::exception_ptr& error) {
    try {
        // `error` must hold an exception: rethrowing a null exception_ptr is undefined behaviour.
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
