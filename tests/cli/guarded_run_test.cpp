// What reaches main as an exception ends in one message and status 1, never in an abort.
#include "cli/guarded_run.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

// Calls runGuarded with bodies that return or throw and compares the status and the message, which
// goes to a temporary file here so that contents() can read it back.
std::string contents(std::FILE* file) { return test::readStream(file); }

TEST(GuardedRun, AnExceptionBecomesAMessageAndStatusOne) {
    struct Case {
        std::function<int()> body;
        int status;
        std::string message;
    };
    // The throwing lambdas need "-> int": without it their return type would be void, which
    // std::function<int()> does not take. 42 is no std::exception and so has no text to show.
    const std::vector<Case> cases{
        {[] { return 2; }, 2, ""},
        {[]() -> int { throw std::bad_alloc(); }, 1, "zunvelo-cli: not enough memory\n"},
        {[]() -> int { throw std::runtime_error("settings unreadable"); }, 1,
         "zunvelo-cli: settings unreadable\n"},
        {[]() -> int { throw 42; }, 1, "zunvelo-cli: unexpected failure\n"},
    };
    for (const Case& c : cases) {
        std::FILE* messages = std::tmpfile();
        EXPECT_EQ(runGuarded(c.body, messages), c.status);
        EXPECT_EQ(contents(messages), c.message);
        std::fclose(messages);
    }
}

}  // namespace
}  // namespace zunvelo::cli
