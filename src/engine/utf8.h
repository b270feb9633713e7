#pragma once
// UTF-16 <-> UTF-8 helpers for messages, paths and the UTF-8 output.

#include <cstddef>
#include <string>
#include <string_view>

namespace zunvelo::engine {

// Appends one code point; a surrogate code point (a broken pair) is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Converts UTF-16 to UTF-8; each lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// Converts UTF-8 to UTF-16; each byte that does not start a valid sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view text);

// How many UTF-16 code units the UTF-8 text takes; a byte that does not start a valid
// sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

}  // namespace zunvelo::engine
