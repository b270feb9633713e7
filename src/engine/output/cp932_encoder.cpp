#include "engine/output/cp932_encoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace zunvelo {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

void throwIfFailed(UErrorCode status, const char* step) {
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cp932 converter: ") + step + ": " +
                                 u_errorName(status));
}

}  // namespace

const Cp932Encoder& Cp932Encoder::instance() {
    static const Cp932Encoder table;
    return table;
}

Cp932Encoder::Cp932Encoder() {
    m_table.fill(kUnrepresentable);

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterCloser> owned(ucnv_open("windows-932", &status));
    throwIfFailed(status, "open");
    UConverter* const converter = owned.get();
    // Windows converts with its best-fit mappings (e.g. a fallback to a similar kanji).
    ucnv_setFallback(converter, true);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    throwIfFailed(status, "stop at unmapped characters");

    for (std::uint32_t unit = 0x80; unit < 0x10000; ++unit) {
        if (U16_IS_SURROGATE(unit)) continue;
        const UChar source = static_cast<UChar>(unit);
        char bytes[8];
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, &source, 1, &status);
        // No bytes at all (invisible characters) is as unrepresentable as an error.
        if (U_FAILURE(status) || length < 1 || length > 2) continue;
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        m_table[unit] =
            length == 1
                ? b0
                : static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(bytes[1]));
    }

    // ASCII maps to itself (the library's table rotates 1A/1C/7F; Windows does not).
    for (std::uint16_t unit = 0; unit < 0x80; ++unit) m_table[unit] = unit;
    // Windows best-fit and single-byte mappings that the library's table lacks.
    m_table[0x00A2] = 0x8191;  // ¢
    m_table[0x00A3] = 0x8192;  // £
    m_table[0x00AC] = 0x81CA;  // ¬
    m_table[0x0080] = 0x80;
    m_table[0xF8F0] = 0xA0;
    m_table[0xF8F1] = 0xFD;
    m_table[0xF8F2] = 0xFE;
    m_table[0xF8F3] = 0xFF;
}

}  // namespace zunvelo
