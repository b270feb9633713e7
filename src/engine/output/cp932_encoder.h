#pragma once
// What code page 932 (Windows Shift-JIS, with its best-fit mappings) makes of each BMP
// code unit: built once, then a table lookup per character.

#include <array>
#include <bitset>
#include <cstdint>

namespace zunvelo::engine {

class Cp932Encoder {
public:
    // Marks a code unit that cp932 cannot represent.
    static constexpr std::uint16_t kUnrepresentable = 0xFFFF;

    // The shared table, built on first use (thread-safe).
    static const Cp932Encoder& instance();

    // The encoding of a code unit: a value below 0x100 is one byte, otherwise two bytes
    // (high byte first), or kUnrepresentable. Surrogates are unrepresentable.
    std::uint16_t encode(char16_t unit) const { return m_table[unit]; }
    // Whether the unit's bytes are those of another, close character (é written as e):
    // the code page lacks it and only its best-fit mapping writes it.
    bool isBestFit(char16_t unit) const { return m_bestFit[unit]; }
    // Whether the code page holds the unit itself: its bytes read back as it.
    bool holds(char16_t unit) const {
        return m_table[unit] != kUnrepresentable && !m_bestFit[unit];
    }

private:
    Cp932Encoder();
    std::array<std::uint16_t, 0x10000> m_table{};
    std::bitset<0x10000> m_bestFit;
};

}  // namespace zunvelo::engine
