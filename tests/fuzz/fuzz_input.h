#pragma once
// Splits a fuzzer's bytes into the pieces a target needs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zunvelo::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_bytes(data, size) {}

    std::uint8_t takeByte() {
        if (m_bytes.empty()) return 0;
        const std::uint8_t byte = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return byte;
    }

    // UTF-16 units (two bytes each, little-endian) up to the first U+FFFF unit, which
    // separates one piece from the next.
    std::u16string takeText() {
        std::u16string text;
        while (m_bytes.size() >= 2) {
            const auto unit = static_cast<char16_t>(m_bytes[0] | (m_bytes[1] << 8));
            m_bytes = m_bytes.subspan(2);
            if (unit == 0xFFFF) break;
            text.push_back(unit);
        }
        return text;
    }

    std::span<const std::byte> rest() const { return std::as_bytes(m_bytes); }

private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace zunvelo::fuzz
