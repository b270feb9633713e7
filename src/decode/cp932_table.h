#pragma once
// Code page 932 is what our users' files are in, and ICU's converter alone is slower than
// the decoder must be on large files. This reads it with ICU's own mapping, cached once in
// tables (control bytes 1A/1C/7F and single bytes 80, A0, FD..FF as in the Windows
// table), with the same bad-sequence rule.

#include "decode/conversion_result.h"

#include <cstddef>
#include <span>
#include <string>

namespace zunvelo::decode {

// Appends the text of `bytes` read in code page 932; `opened` is false when ICU's
// windows-932 converter is not available.
ConversionResult convertCp932(std::span<const std::byte> bytes, std::u16string& text);

}  // namespace zunvelo::decode
