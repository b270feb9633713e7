#pragma once
// The pages that ICU lacks or reads unlike the Windows tables: glibc iconv on POSIX
// systems, the system's own tables on Windows. The build picks the implementation.

#include "decode/code_page_list.h"
#include "decode/conversion_result.h"

#include <cstddef>
#include <span>
#include <string>

namespace zunvelo::decode {

// Appends to `text`; nothing is appended when the page cannot be opened. `entry` is of
// the Iconv family.
ConversionResult convertWithSystemTables(const CodePageEntry& entry,
                                         std::span<const std::byte> bytes, std::u16string& text);

}  // namespace zunvelo::decode
