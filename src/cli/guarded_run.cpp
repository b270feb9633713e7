#include "cli/guarded_run.h"

#include "cli/run_failure.h"

#include <exception>
#include <string>

namespace zunvelo::cli {

void printMessage(std::FILE* stream, std::string_view message) {
    std::fprintf(stream, "zunvelo-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

int runGuarded(const std::function<int()>& body, std::FILE* messages) {
    try {
        return body();
    } catch (...) {
        try {
            printMessage(messages, exceptionText(std::current_exception()));
        } catch (...) {  // not even memory for the words: the status alone must say it
        }
        return 1;
    }
}

}  // namespace zunvelo::cli
