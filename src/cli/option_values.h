#pragma once
// The values that options of zunvelo-cli take, read from their text.

#include "cli/cli_options.h"
#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zunvelo::cli {

// ASCII letters alike in either case; option values are ASCII.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A whole decimal number, nothing before or after it.
std::optional<long long> parseWholeNumber(std::string_view text);

// "4096", "64K", "512M", "2G" (powers of 1024, letter case ignored) -> bytes, at least one.
std::optional<std::size_t> parseByteCount(std::string_view text);

// "KIND=VALUE" -> the kind and the value; the value may itself hold '='.
std::variant<std::pair<engine::ElementKind, std::string_view>, UsageError> splitKindValue(
    std::string_view option, std::string_view argument);

// "3,17,40" -> 1-based line numbers.
std::optional<std::vector<std::size_t>> parseLineNumbers(std::string_view text);

// "932", "shift_jis", "utf-8" and the other names of the output encodings, in any case.
std::optional<engine::OutputEncoding> parseOutputEncoding(std::string_view name);

}  // namespace zunvelo::cli
