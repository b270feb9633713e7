/*
 * Counts the bad sequences of a conversion by the U+FFFD in the text it has just appended.
 */
#include "decode/code_page_service.h"

#include <algorithm>

namespace zunvelo::decode {

ConversionStatus CodePageService::convertCounting(std::span<const std::byte> bytes, int codePage,
                                                  std::u16string& text,
                                                  const ConversionThreads& threads,
                                                  std::size_t& badSequences) const {
    // Taken before the conversion appends: U+FFFD already in `text` is left out, and a conversion
    // that appends nothing counts 0.
    const std::size_t start = text.size();
    const ConversionStatus status = convertOnThreads(bytes, codePage, text, threads);
    badSequences = static_cast<std::size_t>(
        std::count(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), u'\uFFFD'));
    return status;
}

}  // namespace zunvelo::decode
