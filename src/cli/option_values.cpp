/*
 * Turns the text of option values into numbers, kinds and encodings, and reports a bad value
 * through the return type instead of throwing or printing. Byte counts and line lists both rest on
 * parseWholeNumber() and add their own lower bound of one. Only splitKindValue() words its own
 * error; the others return nullopt and leave the message to the caller.
 */
#include "cli/option_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace zunvelo::cli {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The unsigned char parameters matter: std::tolower is undefined for a negative value other
    // than EOF, which a plain char above 127 can be.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<long long> parseWholeNumber(std::string_view text) {
    long long value = 0;
    // from_chars skips no spaces and takes no plus sign, but it does accept a minus, so callers
    // that need a positive number check for it. A value too big for long long comes back as an
    // error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached as well, or "12x" would pass as 12.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::size_t> parseByteCount(std::string_view text) {
    unsigned shift = 0;
    if (!text.empty()) {
        switch (std::tolower(static_cast<unsigned char>(text.back()))) {
        case 'k': shift = 10; break;
        case 'm': shift = 20; break;
        case 'g': shift = 30; break;
        default: break;
        }
    }
    // "64K" leaves "64" with a shift of 10, giving 65536. A lone "K" leaves nothing and is refused
    // as a number.
    if (shift != 0) text.remove_suffix(1);
    const std::optional<long long> number = parseWholeNumber(text);
    if (!number || *number < 1) return std::nullopt;
    const auto count = static_cast<unsigned long long>(*number);
    // Compared before shifting, since the shift would silently drop high bits. With a 64-bit
    // size_t and "g", the largest count accepted is 17179869183.
    if (count > (std::numeric_limits<std::size_t>::max() >> shift)) return std::nullopt;
    return static_cast<std::size_t>(count << shift);
}

std::variant<std::pair<engine::ElementKind, std::string_view>, UsageError> splitKindValue(
    std::string_view option, std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
        return UsageError{std::string(option) + " expects KIND=VALUE, got '" +
                          std::string(argument) + "'"};
    const std::string_view name = argument.substr(0, equals);
    const std::optional<engine::ElementKind> kind = engine::findKindByName(name);
    if (!kind)
        return UsageError{"unknown kind '" + std::string(name) + "' in " + std::string(option)};
    // The value is a view into the argument, so it must not outlive that text. "KIND=" gives an
    // empty value, not an error.
    return std::pair{*kind, argument.substr(equals + 1)};
}

std::optional<std::vector<std::size_t>> parseLineNumbers(std::string_view text) {
    std::vector<std::size_t> numbers;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma left, substr takes the whole rest. A trailing comma, as in "3,", leaves
        // an empty last piece and refuses the list.
        const std::optional<long long> number = parseWholeNumber(text.substr(0, comma));
        if (!number || *number < 1) return std::nullopt;
        numbers.push_back(static_cast<std::size_t>(*number));
        if (comma == std::string_view::npos) return numbers;
        text.remove_prefix(comma + 1);
    }
}

std::optional<engine::OutputEncoding> parseOutputEncoding(std::string_view name) {
    static constexpr std::array kCp932{"932",  "cp932",       "shift_jis", "shift-jis",
                                       "sjis", "windows-31j", "ms932"};
    static constexpr std::array kUtf8{"65001", "utf-8", "utf8"};
    const auto named = [&](const auto& names) {
        return std::ranges::any_of(names,
                                   [&](std::string_view n) { return equalsIgnoringCase(name, n); });
    };
    if (named(kCp932)) return engine::OutputEncoding::Cp932;
    if (named(kUtf8)) return engine::OutputEncoding::Utf8;
    return std::nullopt;
}

}  // namespace zunvelo::cli
