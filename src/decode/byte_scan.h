#pragma once
// Cheap structural tests on raw bytes, used by detection and by the Auto-Select entries.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace zunvelo::decode {

bool isPureAscii(std::span<const std::byte> bytes);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). With
// `allowCutEnd`, a character cut off by the end of the bytes is accepted.
bool isValidUtf8(std::span<const std::byte> bytes, bool allowCutEnd);

// The bytes read as UTF-8: how many well-formed characters beyond ASCII, and how many
// bytes from 80 up begin none (a character cut off by the end counts as neither).
struct Utf8Tally {
    std::size_t characters = 0;
    std::size_t faults = 0;
};
Utf8Tally tallyUtf8(std::span<const std::byte> bytes);

bool containsByte(std::span<const std::byte> bytes, std::byte value);

// Whether at least `count` of the bytes are from 80 up; the scan ends once they are.
bool holdsHighBytes(std::span<const std::byte> bytes, std::size_t count);

// Whether the bytes hold a C0 control (NUL included) other than tab, line feed and carriage
// return.
bool holdsControlBytes(std::span<const std::byte> bytes);

// Scans that look at eight bytes at a time: the eight bytes from `at` as one word, and a
// word with one in each byte, to spread a byte's value over the word.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline std::uint64_t eightBytesAt(std::span<const std::byte> bytes, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

// Whether one of the eight bytes from `at` is below `limit` (at most 80): exact, and cheap
// enough that a scan of text looks byte by byte only at the words it finds.
inline bool eightBytesHoldByteBelow(std::span<const std::byte> bytes, std::size_t at,
                                    unsigned limit) {
    const std::uint64_t word = eightBytesAt(bytes, at);
    return ((word - kEachByte * limit) & ~word & kEachByte * 0x80) != 0;
}

bool startsWith(std::span<const std::byte> bytes, std::span<const std::byte> prefix);

struct NulParity {
    std::size_t atEvenOffsets = 0;
    std::size_t atOddOffsets = 0;
};
NulParity countNulBytes(std::span<const std::byte> bytes);

// Whether the bytes, read as UTF-16 in the given byte order, hold a code unit that text
// never does: a surrogate without its partner, U+FFFE and U+FFFF, C1 controls and private
// use characters. A legacy page's text read as UTF-16 is full of them, so the scan mostly
// ends within its first units; a surrogate or a byte cut off by the end of the bytes does
// not count.
bool hasUtf16Fault(std::span<const std::byte> bytes, bool bigEndian);

// The bytes read as UTF-16 in the given byte order: how many code units, how many of them
// belong to Chinese or Japanese text (ideographs, kana, CJK and general punctuation,
// full-width forms, surrogates of the supplementary ideographs, ASCII), and how many of
// those are CJK punctuation, kana or full-width forms (U+3000..U+30FF, U+FF01..U+FFEF):
// units that CJK text in a legacy page, read as UTF-16, gives only for a '0' byte (none of
// those pages uses byte FF).
struct CjkUnits {
    std::size_t units = 0;
    std::size_t cjk = 0;
    std::size_t kanaOrPunctuation = 0;
    std::size_t ideographs = 0;  // U+3400..U+4DBF and U+4E00..U+9FFF
};
// Counting stops, with the counts so far, once more than `outsideLimit` units fall outside.
CjkUnits countCjkUnits(std::span<const std::byte> bytes, bool bigEndian,
                       std::size_t outsideLimit = static_cast<std::size_t>(-1));

// What a detector needs to see of a long window of mostly ASCII (Latin-script text), in
// at most `budget` bytes: the whitespace-separated words that hold a byte from 80 up, whole
// and in order, one per line. Detectors tell a single-byte page by those words and skip
// the others anyway; fed only those, they take a fraction of the time. A window within the
// budget, one where a quarter of the bytes or more are from 80 up (whose letters are such
// bytes: the detectors stop early on it by themselves), and one with NUL or escape bytes
// (UTF-16, ISO-2022), whose structure the words would break, are kept whole.
std::string detectorSample(std::span<const std::byte> window, std::size_t budget);

}  // namespace zunvelo::decode
