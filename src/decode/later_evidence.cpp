/*
 * Picks out parts of a file, past its first window, that can settle which code page it is in. One
 * path skips a 7-bit window and returns the text around the first byte from 80 up. The other
 * converts the file stretch by stretch with a candidate page until the converter counts a bad
 * sequence. Results are views into the caller's bytes, and an empty one means there is nothing
 * further to look at.
 */
#include "decode/later_evidence.h"

#include "decode/byte_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace zunvelo::decode {
namespace {

// A line longer than this is not looked back over: the stretch begins at the byte itself,
// so that the detectors see the evidence rather than a long run of ASCII.
constexpr std::size_t kLookBack = 1000;

std::size_t firstHighByte(std::span<const std::byte> bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i)
        if (std::to_integer<unsigned>(bytes[i]) >= 0x80) return i;
    return bytes.size();
}

// Just after the line feed ending the stretch that begins at `start`, or the end of the bytes.
std::size_t stretchEnd(std::span<const std::byte> bytes, std::size_t start,
                       std::size_t windowBytes) {
    // Comparing what is left, not start + windowBytes, cannot overflow. The search for a line feed
    // begins a full window on, so with a window of 4, "abcdef\ngh" ends its first stretch at 7.
    if (bytes.size() - start <= windowBytes) return bytes.size();
    const std::size_t from = start + windowBytes;
    const void* feed = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
    if (!feed) return bytes.size();
    return static_cast<std::size_t>(static_cast<const std::byte*>(feed) - bytes.data()) + 1;
}

}  // namespace

std::span<const std::byte> stretchAfterSevenBitWindow(std::span<const std::byte> bytes,
                                                      std::size_t windowBytes) {
    if (bytes.size() <= windowBytes || !isPureAscii(bytes.first(windowBytes))) return {};
    const std::size_t high = firstHighByte(bytes, windowBytes);
    if (high == bytes.size()) return {};
    std::size_t start = high;
    while (start > 0 && high - start < kLookBack && bytes[start - 1] != std::byte{'\n'}) --start;
    // No line feed within kLookBack bytes means the walk stopped in mid-line, so it is given up.
    if (start > 0 && bytes[start - 1] != std::byte{'\n'}) start = high;
    return bytes.subspan(start, std::min(windowBytes, bytes.size() - start));
}

bool readsInStretches(int codePage) {
    // In 1200 a line feed is 0A 00: a cut after the 0A would start the next stretch on the 00 and
    // pair its bytes wrongly.
    static constexpr std::array kWholePages{1200,  1201,  50220, 50221, 50222,
                                            50225, 50227, 50229, 52936, 65000};
    return std::ranges::find(kWholePages, codePage) == kWholePages.end();
}

std::span<const std::byte> firstStretchWithBadSequences(std::span<const std::byte> bytes,
                                                        int codePage,
                                                        const CodePageService& service,
                                                        std::size_t windowBytes) {
    std::u16string text;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = stretchEnd(bytes, start, windowBytes);
        const std::span<const std::byte> stretch = bytes.subspan(start, end - start);
        std::size_t badSequences = 0;
        text.clear();
        // Any other status gives the same empty result as a page that reads everything.
        if (service.convertCounting(stretch, codePage, text, ConversionThreads{}, badSequences) !=
            ConversionStatus::Converted)
            return {};
        if (badSequences > 0) return stretch.first(std::min(stretch.size(), windowBytes));
        start = end;
    }
    return {};
}

}  // namespace zunvelo::decode
