// The progress line on a terminal: when it shows, that it goes away, and that a failed
// write is kept for the exit status.
#include "cli/progress_line.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zunvelo::cli {
namespace {

// The tests give ProgressLine a real C stream and compare the exact bytes it wrote, or the error
// text it kept.
std::string contents(std::FILE* file) { return test::readStream(file); }

TEST(ProgressLine, AppearsAfterASecondAndIsErasedBeforeOtherOutput) {
    std::FILE* file = std::tmpfile();
    {
        ProgressLine progress(file, 10, true);
        progress.show(2, std::chrono::milliseconds(500));
        EXPECT_EQ(contents(file), "");
        // The stream has just been read, and C requires repositioning before writing to it again;
        // the end keeps earlier output.
        std::fseek(file, 0, SEEK_END);
        progress.show(3, std::chrono::milliseconds(1500));
        progress.clear();
        EXPECT_EQ(progress.error(), "");
    }
    // Each "\r\033[K" returns to the line's start and erases it: once before the count, once for
    // clear(). The object is already destroyed here, so its destructor added nothing.
    EXPECT_EQ(contents(file), "\r\033[K3/10\r\033[K");

    std::FILE* notTerminal = std::tmpfile();
    ProgressLine(notTerminal, 10, false).show(3, std::chrono::seconds(5));
    EXPECT_EQ(contents(notTerminal), "");
    std::fclose(file);
    std::fclose(notTerminal);
}

#ifndef _WIN32
TEST(ProgressLine, AFailedWriteIsKeptWithTheSystemsReason) {
    // Opens normally, but writes to it fail for lack of space.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ProgressLine progress(full, 10, true);
    progress.show(3, std::chrono::seconds(2));
    EXPECT_EQ(progress.error(), "cannot write the progress line: No space left on device");
    progress.show(4, std::chrono::seconds(3));
    progress.clear();
    // Later calls leave the first error in place.
    EXPECT_EQ(progress.error(), "cannot write the progress line: No space left on device");
    std::fclose(full);
}
#endif

}  // namespace
}  // namespace zunvelo::cli
