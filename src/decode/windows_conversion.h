#pragma once
// Conversion through the system's own code page tables on Windows, for the pages that
// other systems read through iconv, with U+FFFD for every bad sequence where the system
// reports them.

#include "decode/conversion_result.h"

#include <cstddef>
#include <span>
#include <string>

namespace zunvelo::decode {

// Appends to `text`; nothing is appended when the system lacks the code page.
ConversionResult convertWithWindowsCodePage(unsigned codePage, std::span<const std::byte> bytes,
                                            std::u16string& text);

}  // namespace zunvelo::decode
