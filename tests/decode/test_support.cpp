/*
 * Turns text into bytes and code units into readable hex for the decoder tests, finds their
 * fixtures, and tells which pages cannot be judged under Wine.
 */
#include "test_support.h"

#include "decode/code_page_list.h"
#include "support/test_support.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <stdexcept>

namespace zunvelo::decode::test {

std::vector<std::byte> bytesOf(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
    return bytes;
}

bool systemPageUnderWine([[maybe_unused]] int codePage) {
#ifdef _WIN32
    const CodePageEntry* entry = findCodePage(codePage);
    return zunvelo::test::runsUnderWine() && entry != nullptr &&
           entry->family == ConverterFamily::Iconv;
#else
    return false;
#endif
}

std::filesystem::path fixturePath(std::string_view name) {
    return std::filesystem::path(ZUNVELO_DECODE_FIXTURES) / name;
}

std::string codeUnits(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        // Four hex digits, a space and the closing zero take six bytes; a char16_t never needs
        // more digits.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

std::string encodeAs(std::u16string_view text, const char* converterName) {
    UErrorCode error = U_ZERO_ERROR;
    // Four bytes for each unit and 16 to spare leave room for shift sequences such as those of HZ.
    // If the result does not fit, ICU reports a failure and this throws.
    std::string out(text.size() * 4 + 16, '\0');
    const int32_t length = ucnv_convert(
        converterName, "UTF-16LE", out.data(), static_cast<int32_t>(out.size()),
        reinterpret_cast<const char*>(text.data()), static_cast<int32_t>(text.size() * 2), &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("cannot encode as ") + converterName);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace zunvelo::decode::test
