#pragma once
// Helpers shared by the decoder tests: bytes from literals, fixtures, readable UTF-16.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::decode::test {

// The Japanese text that every ja_* fixture holds, in its own encoding.
inline constexpr std::u16string_view kJapaneseSample =
    u"第2章 実験の方法\r\nこれは日本語の文章です。図1に結果を示す。\r\n";

std::vector<std::byte> bytesOf(std::string_view text);
std::filesystem::path fixturePath(std::string_view name);

// "U+0041 U+FFFD ..." so that a failed comparison shows the code units.
std::string codeUnits(std::u16string_view text);

// True under Wine for a page that Windows reads with its own converter (the Iconv family on
// Linux). Wine has only some of those pages and reads a few otherwise than Windows: a
// difference there says nothing of Windows, and such a test is skipped, under Wine only.
bool systemPageUnderWine(int codePage);

// The text in the bytes of an ICU converter ("windows-932", "HZ", "KOI8-U"...).
std::string encodeAs(std::u16string_view text, const char* converterName);

}  // namespace zunvelo::decode::test
