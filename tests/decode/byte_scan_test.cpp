// The quick scans over raw bytes that recognition runs on every window: each byte counts
// wherever it lies, in the runs of eight that are scanned as one word or in the rest.

#include "decode/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunvelo::decode {
namespace {

std::span<const std::byte> bytesOf(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

TEST(ByteScan, EveryHighByteCountsTowardsTheShare) {
    // 19 bytes: two words and three more. The high bytes lie at the start, at the end or
    // every third byte; 7F and 80 sit side by side on their border.
    for (const std::size_t length : {5u, 8u, 19u}) {
        for (const int placement : {0, 1, 2}) {
            std::string text(length, 'a');
            std::size_t high = 0;
            for (std::size_t i = 0; i < length; ++i) {
                const bool isHigh = placement == 0   ? i < length / 2
                                    : placement == 1 ? i >= length / 2
                                                     : i % 3 == 1;
                if (isHigh) {
                    text[i] = static_cast<char>(0x80 + (i * 37) % 0x80);
                    ++high;
                } else {
                    text[i] = i % 2 ? '\x7F' : '\0';
                }
            }
            SCOPED_TRACE("length " + std::to_string(length) + " placement " +
                         std::to_string(placement));
            EXPECT_TRUE(holdsHighBytes(bytesOf(text), high));
            EXPECT_FALSE(holdsHighBytes(bytesOf(text), high + 1));
        }
    }
    EXPECT_TRUE(holdsHighBytes({}, 0));
    EXPECT_FALSE(holdsHighBytes({}, 1));
}

TEST(ByteScan, AControlByteIsFoundWhereverItLies) {
    // Line breaks and tabs are text; every other byte below 20 is not, NUL included. The
    // bytes around it are high ones, whose borrow must hide nothing.
    for (const char control : {'\0', '\x01', '\x0B', '\x0C', '\x1B', '\x1F'}) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, '\xE3');
            text[at] = control;
            EXPECT_TRUE(holdsControlBytes(bytesOf(text)))
                << "byte " << static_cast<int>(control) << " at " << at;
        }
    }
    EXPECT_FALSE(holdsControlBytes(bytesOf("line\r\nand\ttab \x20\x7F\x80\xFF text\n")));
    EXPECT_FALSE(holdsControlBytes({}));
}

}  // namespace
}  // namespace zunvelo::decode
