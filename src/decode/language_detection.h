#pragma once
// The Auto-Select entries (50932, 50936, 50949, 50950, 51251, 51253, 51256) detect among
// the pages of one language and convert with what they found.

#include <cstddef>
#include <span>

namespace zunvelo::decode {

bool isLanguageAutoSelect(int codePage);

// The page of the entry's language that `window` (the file's first bytes) reads best in.
int chooseWithinLanguage(int autoSelectCodePage, std::span<const std::byte> window);

// The first Japanese page, in the order of the Japanese entry's trials, that reads the
// window without a fault; 0 when none does.
int japanesePageReadingCleanly(std::span<const std::byte> window);

}  // namespace zunvelo::decode
