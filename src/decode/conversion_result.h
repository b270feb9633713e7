#pragma once

#include <cstddef>

namespace zunvelo::decode {

// What one library conversion did. Text is only appended when `opened` is true.
struct ConversionResult {
    bool opened = false;
    std::size_t badSequences = 0;  // each became one U+FFFD
};

}  // namespace zunvelo::decode
