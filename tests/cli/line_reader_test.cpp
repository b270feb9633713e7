// Lines of standard input as --jsonl takes them: the last one without its line feed, empty
// ones kept for the caller to skip, and one beyond the limit skipped without being kept.
#include "cli/line_reader.h"

#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

using Status = LineReader::Status;

struct Read {
    Status status;
    std::string line;
    std::size_t number;
    friend bool operator==(const Read&, const Read&) = default;
};

void PrintTo(const Read& read, std::ostream* out) {
    *out << static_cast<int>(read.status) << " '" << read.line << "' #" << read.number;
}

std::vector<Read> readAll(const std::string& input, std::size_t limit) {
    std::FILE* file = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), file);
    std::fflush(file);
    std::rewind(file);
    LineReader reader(platform::descriptorOf(file), "standard input");
    std::vector<Read> reads;
    std::string line;
    for (Status status; (status = reader.next(line, limit)) != Status::End;)
        reads.push_back({status, line, reader.lineNumber()});
    std::fclose(file);
    return reads;
}

TEST(LineReader, SplitsAtLineFeedsAndSkipsALineBeyondTheLimit) {
    const std::string longLine(200000, 'x');  // spans several reads of the stream
    const std::vector<Read> reads =
        readAll("a\r\n\n" + longLine + "\nbc\n" + longLine + "y", 100000);
    EXPECT_EQ(reads, (std::vector<Read>{{Status::Line, "a\r", 1},
                                        {Status::Line, "", 2},
                                        {Status::TooLong, "", 3},
                                        {Status::Line, "bc", 4},
                                        {Status::TooLong, "", 5}}));
    EXPECT_EQ(readAll(longLine, longLine.size()), (std::vector<Read>{{Status::Line, longLine, 1}}));
    EXPECT_TRUE(readAll("", 10).empty());
}

}  // namespace
}  // namespace zunvelo::cli
