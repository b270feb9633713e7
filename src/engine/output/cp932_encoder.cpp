#include "engine/output/cp932_encoder.h"

#include "engine/output/cp932_best_fit.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace zunvelo::engine {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

void throwIfFailed(UErrorCode status, const char* step) {
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cp932 converter: ") + step + ": " +
                                 u_errorName(status));
}

// ICU's windows-932, stopping at every character it cannot write; with `fallbacks` it
// also writes the characters it maps one way only (a similar kanji, — as ―).
Converter openConverter(bool fallbacks) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-932", &status));
    throwIfFailed(status, "open");
    ucnv_setFallback(converter.get(), static_cast<UBool>(fallbacks));
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    throwIfFailed(status, "stop at unmapped characters");
    return converter;
}

std::uint16_t convertUnit(UConverter* converter, char16_t unit) {
    const UChar source = unit;
    char bytes[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, &source, 1, &status);
    // No bytes at all (invisible characters) is as unrepresentable as an error.
    if (U_FAILURE(status) || length < 1 || length > 2) return Cp932Encoder::kUnrepresentable;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    return length == 1
               ? b0
               : static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(bytes[1]));
}

}  // namespace

const Cp932Encoder& Cp932Encoder::instance() {
    static const Cp932Encoder table;
    return table;
}

Cp932Encoder::Cp932Encoder() {
    m_table.fill(kUnrepresentable);

    const Converter exact = openConverter(false);
    const Converter withFallbacks = openConverter(true);
    for (std::uint32_t unit = 0x80; unit < 0x10000; ++unit) {
        if (U16_IS_SURROGATE(unit)) continue;
        const auto u = static_cast<char16_t>(unit);
        m_table[u] = convertUnit(withFallbacks.get(), u);
        m_bestFit[u] =
            m_table[u] != kUnrepresentable && convertUnit(exact.get(), u) == kUnrepresentable;
    }

    // ASCII maps to itself (the library's table rotates 1A/1C/7F; Windows does not).
    for (std::uint16_t unit = 0; unit < 0x80; ++unit) m_table[unit] = unit;
    // Single bytes that the library's table lacks.
    m_table[0x0080] = 0x80;
    m_table[0xF8F0] = 0xA0;
    m_table[0xF8F1] = 0xFD;
    m_table[0xF8F2] = 0xFE;
    m_table[0xF8F3] = 0xFF;
    for (const char16_t unit : {u'\u0080', u'\uF8F0', u'\uF8F1', u'\uF8F2', u'\uF8F3'})
        m_bestFit[unit] = false;
    // Windows' own best-fit mappings where the library has none (é as e, « as ≪). A
    // character the library already writes keeps its bytes (¦ stays the full-width ￤).
    for (const Cp932BestFit& entry : cp932BestFit()) {
        if (m_table[entry.character] != kUnrepresentable) continue;
        m_table[entry.character] = entry.bytes;
        m_bestFit[entry.character] = true;
    }
}

}  // namespace zunvelo::engine
