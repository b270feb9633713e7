/*
 * Runs byte sequences through the static mark check and compares both of its answers, the code
 * page returned and the number of bytes to skip. Without a complete mark the answer is 50001 with
 * nothing to skip.
 */
#include "decode/text_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace zunvelo::decode {
namespace {

using test::bytesOf;
using namespace std::literals;

struct MarkCase {
    const char* name;
    // A view made with the sv suffix keeps embedded NULs; from a plain char pointer the length
    // would stop at the first one.
    std::string_view bytes;
    int codePage;
    std::size_t skip;
};

class ByteOrderMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ByteOrderMarkTest, AnswersThePageAndTheMarkLength) {
    const MarkCase& c = GetParam();
    // No case expects 99, so a check that left skip unwritten would fail even where 0 is due.
    std::size_t skip = 99;
    EXPECT_EQ(TextDecoder::checkByteOrderMark(bytesOf(c.bytes), skip), c.codePage);
    EXPECT_EQ(skip, c.skip);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Marks, ByteOrderMarkTest,
    ::testing::Values(MarkCase{"Utf8", "\xEF\xBB\xBF" "abc"sv, 65001, 3},
                      MarkCase{"Utf16Le", "\xFF\xFE" "a\0"sv, 1200, 2},
                      MarkCase{"Utf16Be", "\xFE\xFF\0a"sv, 1201, 2},
                      // UTF-32 LE is not recognised: it counts as UTF-16 LE.
                      MarkCase{"Utf32LeCountsAsUtf16Le", "\xFF\xFE\0\0"sv, 1200, 2},
                      MarkCase{"Utf8MarkCutShort", "\xEF\xBB"sv, 50001, 0},
                      MarkCase{"NoMark", "abc"sv, 50001, 0},
                      MarkCase{"Empty", ""sv, 50001, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

}  // namespace
}  // namespace zunvelo::decode
