#include "test_support.h"

#include <cstdio>

namespace zunvelo::decode::test {

std::vector<std::byte> bytesOf(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
    return bytes;
}

std::filesystem::path fixturePath(std::string_view name) {
    return std::filesystem::path(ZUNVELO_DECODE_FIXTURES) / name;
}

std::string codeUnits(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

}  // namespace zunvelo::decode::test
