#pragma once
// Windows' best-fit mappings for code page 932: characters the code page lacks that its
// conversion still writes as a close one (é as e, µ as μ, « as ≪). Generated from the
// published table by tools/generate_cp932_best_fit.py.

#include <cstdint>
#include <span>

namespace zunvelo::engine {

struct Cp932BestFit {
    char16_t character;
    std::uint16_t bytes;  // below 0x100 one byte, otherwise two, high byte first
};

// Sorted by character.
std::span<const Cp932BestFit> cp932BestFit();

}  // namespace zunvelo::engine
