#pragma once
// Conversion through glibc iconv, for the pages ICU lacks or reads differently from the
// Windows tables, with U+FFFD for every bad sequence.

#include "decode/conversion_result.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zunvelo::decode {

// Appends to `text`; nothing is appended when the converter cannot be opened.
ConversionResult convertWithIconv(std::string_view converterName, std::span<const std::byte> bytes,
                                  std::u16string& text);

}  // namespace zunvelo::decode
