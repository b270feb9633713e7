// The report line of one file and the progress line on a terminal.
#include "cli/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zunvelo::cli {
namespace {

RunResult result(Mark mark, std::size_t replaced = 0, std::string reason = {}) {
    RunResult r;
    r.mark = mark;
    r.replaced = replaced;
    r.reason = std::move(reason);
    r.codePage = 932;
    return r;
}

TEST(ReportLine, MarkPathAndReasonOrCount) {
    EXPECT_EQ(reportLine("a.txt", result(Mark::Ok)), "o\ta.txt\n");
    EXPECT_EQ(reportLine("a.txt", result(Mark::Ok, 3)), "o\ta.txt\t3\n");
    // A reason never breaks the one-line-per-file format.
    EXPECT_EQ(reportLine("b.txt", result(Mark::Failed, 0, "cannot read\n'b.txt':\tgone")),
              "x\tb.txt\tcannot read 'b.txt': gone\n");
    EXPECT_EQ(detectionLine("c.txt", result(Mark::Ok)), "932\tc.txt\n");
    EXPECT_EQ(detectionLine("d.txt", result(Mark::Failed, 0, "no such file")),
              "x\td.txt\tno such file\n");
}

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, AppearsAfterASecondAndIsErasedBeforeOtherOutput) {
    std::FILE* file = std::tmpfile();
    {
        ProgressLine progress(file, 10, true);
        progress.show(2, std::chrono::milliseconds(500));
        EXPECT_EQ(contents(file), "");
        std::fseek(file, 0, SEEK_END);
        progress.show(3, std::chrono::milliseconds(1500));
        progress.clear();
    }
    EXPECT_EQ(contents(file), "\r\033[K3/10\r\033[K");

    std::FILE* notTerminal = std::tmpfile();
    ProgressLine(notTerminal, 10, false).show(3, std::chrono::seconds(5));
    EXPECT_EQ(contents(notTerminal), "");
    std::fclose(file);
    std::fclose(notTerminal);
}

}  // namespace
}  // namespace zunvelo::cli
