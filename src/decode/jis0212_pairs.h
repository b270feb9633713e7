#pragma once
// Code page 20932 writes JIS X 0212 characters as two bytes, a lead A1-FE and a 7-bit
// trail 21-7E, where EUC-JP writes 8F, lead, trail | 80. No library reads the two-byte
// form, so it is rewritten to the EUC-JP one before conversion.

#include <cstddef>
#include <span>
#include <vector>

namespace zunvelo::decode {

std::vector<std::byte> rewriteJis0212Pairs(std::span<const std::byte> bytes);

}  // namespace zunvelo::decode
