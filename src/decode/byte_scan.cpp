/*
 * Answers structural questions about a span of raw bytes: whether it is ASCII or well-formed
 * UTF-8, where its NULs fall, what its 16-bit units look like. Each function works from its
 * arguments alone and keeps no state between calls, so they may be called in any order. The scans
 * return as soon as the answer is settled, where one byte or unit can settle it. The last function
 * builds on the others to shorten a window before a charset detector reads it.
 */
#include "decode/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zunvelo::decode {
namespace {

unsigned at(std::span<const std::byte> bytes, std::size_t i) {
    return std::to_integer<unsigned>(bytes[i]);
}

bool isContinuation(unsigned b) { return (b & 0xC0u) == 0x80u; }

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800u && unit <= 0xDBFFu; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00u && unit <= 0xDFFFu; }

// A high surrogate passes as harmless here, so the caller has to test for one first and deal with
// the pair itself.
bool neverInText(unsigned unit) {
    return (unit >= 0x80u && unit <= 0x9Fu) || (unit >= 0xE000u && unit <= 0xF8FFu) ||
           unit == 0xFFFEu || unit == 0xFFFFu || isLowSurrogate(unit);
}

bool inRange(unsigned unit, unsigned first, unsigned last) { return unit >= first && unit <= last; }

// Here i counts code units, not bytes, and 2 * i + 1 must lie inside the span. The bytes 30 42
// give 0x3042 in big-endian order and 0x4230 in little-endian.
unsigned utf16UnitAt(std::span<const std::byte> bytes, std::size_t i, bool bigEndian) {
    const unsigned first = at(bytes, 2 * i);
    const unsigned second = at(bytes, 2 * i + 1);
    return bigEndian ? first << 8 | second : second << 8 | first;
}

}  // namespace

bool isPureAscii(std::span<const std::byte> bytes) {
    return std::ranges::all_of(bytes,
                               [](std::byte b) { return std::to_integer<unsigned>(b) < 0x80u; });
}

bool containsByte(std::span<const std::byte> bytes, std::byte value) {
    // An empty span may have a null data pointer, which memchr must not be given even with a
    // length of 0.
    return !bytes.empty() &&
           std::memchr(bytes.data(), std::to_integer<int>(value), bytes.size()) != nullptr;
}

bool holdsHighBytes(std::span<const std::byte> bytes, std::size_t count) {
    // Zero is met by any span. Without this line, a few ASCII bytes too short to fill a word would
    // give false.
    if (count == 0) return true;
    // Eight bytes at a time: the words come and go with text, and most windows that hold
    // enough such bytes hold them from their start.
    std::size_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        // The mask keeps the top bit of each byte, so the popcount is the number of bytes from 80
        // up, whatever the machine's byte order: 41 E9 42 E8 and four ASCII bytes add 2.
        seen += static_cast<std::size_t>(std::popcount(eightBytesAt(bytes, i) & kEachByte * 0x80));
        if (seen >= count) return true;
    }
    for (; i < bytes.size(); ++i) {
        if (at(bytes, i) >= 0x80u && ++seen >= count) return true;
    }
    return false;
}

bool holdsControlBytes(std::span<const std::byte> bytes) {
    const auto isControl = [](unsigned b) {
        return b < 0x20u && b != '\t' && b != '\n' && b != '\r';
    };
    const auto anyIn = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (isControl(at(bytes, k))) return true;
        }
        return false;
    };
    // Eight bytes at a time; only the words with a byte below 20, in text the line breaks,
    // are looked at closer.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        if (eightBytesHoldByteBelow(bytes, i, 0x20) && anyIn(i, i + 8)) return true;
    }
    // Takes the last zero to seven bytes, which fill no word; a span shorter than eight is checked
    // here alone.
    return anyIn(i, bytes.size());
}

bool startsWith(std::span<const std::byte> bytes, std::span<const std::byte> prefix) {
    // The size test has to come first, since this form of std::equal reads as many bytes as the
    // prefix has without checking the end of the other span. An empty prefix matches everything.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

namespace {

// What a UTF-8 lead byte above 0x7F asks of the bytes after it. The bounds of the second
// byte exclude overlong forms, surrogates and code points above U+10FFFF; a length of 0
// is a byte that cannot lead.
struct Utf8Lead {
    std::size_t length = 0;
    unsigned secondLow = 0x80u;
    unsigned secondHigh = 0xBFu;
};

// Leads 80..C1 and F5..FF match no branch and keep length 0. Only the second byte needs special
// bounds: E0 9F would be overlong and ED A0 would begin a surrogate, so both are refused there.
Utf8Lead utf8Lead(unsigned lead) {
    Utf8Lead shape;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        shape.length = 2;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        shape.length = 3;
        if (lead == 0xE0u) shape.secondLow = 0xA0u;
        if (lead == 0xEDu) shape.secondHigh = 0x9Fu;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        shape.length = 4;
        if (lead == 0xF0u) shape.secondLow = 0x90u;
        if (lead == 0xF4u) shape.secondHigh = 0x8Fu;
    }
    return shape;
}

}  // namespace

bool isValidUtf8(std::span<const std::byte> bytes, bool allowCutEnd) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned lead = at(bytes, i);
        if (lead < 0x80u) {
            ++i;
            continue;
        }
        const auto [length, secondLow, secondHigh] = utf8Lead(lead);
        if (length == 0) return false;
        for (std::size_t k = 1; k < length; ++k) {
            // Reached only when the bytes present so far fit the lead: E3 81 at the end gives
            // allowCutEnd, while E3 41 is false either way.
            if (i + k >= n) return allowCutEnd;
            const unsigned b = at(bytes, i + k);
            if (k == 1 ? (b < secondLow || b > secondHigh) : !isContinuation(b)) return false;
        }
        i += length;
    }
    return true;
}

NulParity countNulBytes(std::span<const std::byte> bytes) {
    NulParity parity;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != std::byte{0}) continue;
        if (i % 2 == 0)
            ++parity.atEvenOffsets;
        else
            ++parity.atOddOffsets;
    }
    return parity;
}

bool hasUtf16Fault(std::span<const std::byte> bytes, bool bigEndian) {
    // The division drops an odd last byte, so utf16UnitAt never reads past the end.
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) { return utf16UnitAt(bytes, i, bigEndian); };
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned unit = unitAt(i);
        if (isHighSurrogate(unit)) {
            if (i + 1 == units) break;  // its partner lies beyond the bytes
            if (!isLowSurrogate(unitAt(i + 1))) return true;
            // Steps over the low half of the pair, which neverInText would otherwise report as a
            // fault.
            ++i;
        } else if (neverInText(unit)) {
            return true;
        }
    }
    return false;
}

CjkUnits countCjkUnits(std::span<const std::byte> bytes, bool bigEndian, std::size_t outsideLimit) {
    CjkUnits count;
    count.units = bytes.size() / 2;
    // Each unit adds at most one to cjk, so i - count.cjk is the number of units outside so far
    // and cannot wrap. With a limit of 2, the third such unit ends the loop; units still holds the
    // full total.
    for (std::size_t i = 0; i < count.units && i - count.cjk <= outsideLimit; ++i) {
        const unsigned unit = utf16UnitAt(bytes, i, bigEndian);
        if (inRange(unit, 0x3000, 0x30FF) || inRange(unit, 0xFF01, 0xFFEF)) {
            ++count.kanaOrPunctuation;
            ++count.cjk;
        } else if (inRange(unit, 0x3400, 0x4DBF) || inRange(unit, 0x4E00, 0x9FFF)) {
            ++count.ideographs;
            ++count.cjk;
        } else if (unit < 0x80 || inRange(unit, 0x2010, 0x206F) || inRange(unit, 0x31F0, 0x31FF) ||
                   inRange(unit, 0xD840, 0xD87F) || inRange(unit, 0xDC00, 0xDFFF) ||
                   inRange(unit, 0xF900, 0xFAFF)) {
            ++count.cjk;
        }
    }
    return count;
}

std::string detectorSample(std::span<const std::byte> window, std::size_t budget) {
    // Divides the window size: 1000 bytes are kept whole from 251 high bytes on.
    constexpr std::size_t kLetterShareOfHighBytes = 4;
    const auto asChars = [](std::span<const std::byte> bytes) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    if (window.size() <= budget || containsByte(window, std::byte{0}) ||
        containsByte(window, std::byte{0x1B}))
        return asChars(window);
    // In text whose letters are bytes from 80 up (CJK, Greek, Cyrillic...) detectors come
    // to a sure answer within the first thousand characters and stop; cut short, they
    // never would.
    if (holdsHighBytes(window, window.size() / kLetterShareOfHighBytes + 1)) return asChars(window);
    const auto isSpace = [&](std::size_t i) {
        const unsigned value = std::to_integer<unsigned>(window[i]);
        return value == ' ' || value == '\t' || value == '\n' || value == '\r' || value == '\f';
    };
    std::string sample;
    for (std::size_t i = 0; i < window.size();) {
        if (isSpace(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool high = false;
        for (; end < window.size() && !isSpace(end); ++end)
            high |= std::to_integer<unsigned>(window[end]) >= 0x80;
        if (high) {
            // The 1 stands for the line feed and is counted for the first word too. The first word
            // that does not fit ends the sample, even if a shorter one follows.
            if (sample.size() + 1 + (end - i) > budget) break;
            if (!sample.empty()) sample += '\n';
            sample += asChars(window.subspan(i, end - i));
        }
        i = end;
    }
    // The sample is empty when no word holds a high byte or the first that does is too long. The
    // window is longer than the budget by now, so first() stays in range.
    return sample.empty() ? asChars(window.first(budget)) : sample;
}

}  // namespace zunvelo::decode
