/*
 * Copies the input in one pass, a whole sequence at a time, widening the pairs with a 7-bit trail
 * to three bytes and passing everything else, malformed bytes included, through unchanged.
 */
#include "decode/jis0212_pairs.h"

#include <algorithm>

namespace zunvelo::decode {

std::vector<std::byte> rewriteJis0212Pairs(std::span<const std::byte> bytes) {
    std::vector<std::byte> out;
    // Only a first guess: input made of such pairs alone grows by half, and the vector then
    // reallocates.
    out.reserve(bytes.size() + bytes.size() / 8);
    auto at = [&](std::size_t i) { return std::to_integer<unsigned>(bytes[i]); };
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned b = at(i);
        // How many bytes the sequence at i has, so a trail byte is never taken for a lead.
        std::size_t length = 1;
        if (b >= 0xA1 && b <= 0xFE && i + 1 < n) {
            const unsigned trail = at(i + 1);
            if (trail >= 0x21 && trail <= 0x7E) {
                // B0 21 becomes 8F B0 A1.
                out.insert(out.end(), {std::byte{0x8F}, bytes[i], std::byte(trail | 0x80)});
                i += 2;
                continue;
            }
            if (trail >= 0xA1 && trail <= 0xFE) length = 2;
        } else if (b == 0x8E) {
            // Taken whole: in 8E B1 41, B1 would otherwise pair with 41 and be rewritten.
            length = 2;
        } else if (b == 0x8F) {
            length = 3;
        }
        // An 8E or 8F near the end may claim more bytes than remain.
        length = std::min(length, n - i);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + length));
        i += length;
    }
    return out;
}

}  // namespace zunvelo::decode
