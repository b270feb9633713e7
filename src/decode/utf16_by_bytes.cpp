#include "decode/utf16_by_bytes.h"

#include "decode/byte_scan.h"
#include "decode/language_detection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zunvelo::decode {
namespace {

// UTF-16 Japanese text has a NUL high byte in at least its line breaks: one unit in 32
// leaves room for lines of 60 characters.
constexpr std::size_t kUnitsPerNul = 32;

}  // namespace

int unicodeByNulParity(std::span<const std::byte> window) {
    // Most windows hold no NUL, or one: finding that out costs far less than counting.
    const auto* firstNul = static_cast<const std::byte*>(
        window.empty() ? nullptr : std::memchr(window.data(), 0, window.size()));
    if (firstNul == nullptr ||
        !containsByte(std::span(firstNul + 1, window.data() + window.size()), std::byte{0}))
        return 0;
    const NulParity nul = countNulBytes(window);
    if (nul.atEvenOffsets + nul.atOddOffsets < 2) return 0;
    bool bigEndian = false;
    std::size_t highBytes = 0;  // the NULs where UTF-16 keeps the high byte of a unit
    if (nul.atOddOffsets > 2 * nul.atEvenOffsets) {
        highBytes = nul.atOddOffsets;
    } else if (nul.atEvenOffsets > 2 * nul.atOddOffsets) {
        bigEndian = true;
        highBytes = nul.atEvenOffsets;
    } else {
        return 0;
    }
    // A few stray NULs in a legacy page's text line up by chance. UTF-16 text has them in
    // every ASCII character, line breaks included, and reads cleanly; text in any other
    // page, read as UTF-16, falls into the surrogate and private use blocks at once.
    if (highBytes * kUnitsPerNul < window.size() / 2) return 0;
    if (hasUtf16Fault(window, bigEndian)) return 0;
    return bigEndian ? 1201 : 1200;
}

namespace {

int cjkUnitsAsUtf16(std::span<const std::byte> window) {
    constexpr std::size_t kMinimumUnits = 8;
    constexpr std::size_t kUnitsPerKana = 64;
    if (window.size() / 2 < kMinimumUnits) return 0;
    // Ideographs take their low byte from all of 00..FF: UTF-16 of CJK text has control
    // bytes, which text in a legacy page never holds, or many bytes from 80 up, or, when
    // kana make most of it, byte 30 at every other offset. ASCII letters and digits read as
    // UTF-16 give ideographs too, but none of these.
    const auto ideographBytes = [&] {
        return holdsHighBytes(window, (window.size() + 3) / 4) || holdsControlBytes(window);
    };
    // Without such bytes only kana text is left, and a quarter of its units have the high
    // byte 30 or FF: most Latin-script windows are turned away here, before the counting.
    const bool ideographic = ideographBytes();
    if (!ideographic) {
        const auto kanaHighBytes = std::ranges::count_if(
            window, [](std::byte b) { return b == std::byte{0x30} || b == std::byte{0xFF}; });
        if (static_cast<std::size_t>(kanaHighBytes) * 4 < window.size() / 2) return 0;
    }
    for (const bool bigEndian : {false, true}) {
        // A fault first: text in a legacy page read as UTF-16 shows one within its first
        // units, while many such windows (932's kana and kanji little-endian) fall in the
        // ranges below throughout. Then nine units in ten in the ranges.
        if (hasUtf16Fault(window, bigEndian)) continue;
        const CjkUnits count = countCjkUnits(window, bigEndian, window.size() / 2 / 10);
        if (count.cjk * 10 < count.units * 9) continue;
        const bool kanaText = count.kanaOrPunctuation * 4 >= count.units;
        if (count.kanaOrPunctuation > 0 && count.kanaOrPunctuation * kUnitsPerKana >= count.units &&
            (kanaText || ideographic))
            return bigEndian ? 1201 : 1200;
        // A list of names has no punctuation. Read little-endian, text in a legacy CJK page
        // gives ideographs only where every second byte falls in 34..9F, which few of its
        // characters do; big-endian, 932's kana and kanji with leads 81..9F all would.
        if (!bigEndian && count.ideographs * 20 >= count.units * 19 && ideographic) return 1200;
    }
    return 0;
}

}  // namespace

int unicodeByControlBytes(std::span<const std::byte> window) {
    constexpr std::size_t kMinimumUnits = 8;
    constexpr std::size_t kUnitsPerControl = 4;
    const std::size_t units = window.size() / 2;
    if (units < kMinimumUnits) return 0;
    // Tab, line feed, vertical tab, form feed, carriage return, ISO-2022's shifts and escape
    // stand in text; the other C0 controls never do, but are the high bytes of Latin
    // Extended, Greek, Cyrillic, Hebrew, Arabic and Indic letters in UTF-16.
    static constexpr auto kStrayControl = [] {
        std::array<std::uint8_t, 256> table{};
        for (unsigned value = 1; value < 0x20; ++value)
            table[value] = (value < 0x09 || value > 0x0F) && value != 0x1B;
        return table;
    }();
    std::array<std::size_t, 2> controls{};  // at even, odd offsets
    const auto countPairs = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; i += 2) {
            controls[0] += kStrayControl[std::to_integer<unsigned>(window[i])];
            controls[1] += kStrayControl[std::to_integer<unsigned>(window[i + 1])];
        }
    };
    // Eight bytes at a time: in text, most runs of eight hold no byte below 20 at all, and
    // only those that do are looked at byte by byte.
    const std::size_t pairBytes = units * 2;
    std::size_t i = 0;
    for (; i + 8 <= pairBytes; i += 8) {
        if (eightBytesHoldByteBelow(window, i, 0x20)) countPairs(i, i + 8);
    }
    countPairs(i, pairBytes);
    for (const bool bigEndian : {false, true}) {
        const std::size_t high = controls[bigEndian ? 0 : 1];
        const std::size_t low = controls[bigEndian ? 1 : 0];
        // The low bytes hold a few too: 、 and 。 are U+3001 and U+3002.
        if (high > 2 * low && high * kUnitsPerControl >= units && !hasUtf16Fault(window, bigEndian))
            return bigEndian ? 1201 : 1200;
    }
    return 0;
}

int unicodeByCjkUnits(std::span<const std::byte> window) {
    const int unicode = cjkUnitsAsUtf16(window);
    // 932's katakana and ASCII letters, read as UTF-16, give ideographs too; such text reads
    // cleanly, with kana, in 932, which UTF-16 never does.
    return unicode != 0 && japanesePageWithKana(window) == 0 ? unicode : 0;
}

}  // namespace zunvelo::decode
