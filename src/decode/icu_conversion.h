#pragma once
// Conversion through ICU, with U+FFFD for every bad sequence. Through "windows-932", the
// single bytes 80, A0 and FD..FF, which ICU's table lacks, read as Windows reads them
// (U+0080, U+F8F0..U+F8F3) and are no bad sequences.

#include "decode/conversion_result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zunvelo::decode {

// Appends to `text`. With `restorePcControls`, undoes ICU's IBM PC order of 1A/1C/7F so that
// those bytes read as U+001A, U+001C and U+007F as in the Windows tables.
ConversionResult convertWithIcu(std::string_view converterName, std::span<const std::byte> bytes,
                                std::u16string& text, bool restorePcControls = false);

// One ICU converter opened once for many conversions, each converting as convertWithIcu does.
class IcuConverter {
public:
    explicit IcuConverter(std::string_view converterName);
    ~IcuConverter();
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;

    bool isOpen() const { return m_converter != nullptr; }
    // Appends to `text`, starting from the converter's initial state.
    ConversionResult convert(std::span<const std::byte> bytes, std::u16string& text,
                             bool restorePcControls = false);

private:
    struct Handle;
    std::unique_ptr<Handle> m_converter;
};

// UTF-8 through ICU's fast string function; one U+FFFD per maximal bad subpart.
ConversionResult convertUtf8(std::span<const std::byte> bytes, std::u16string& text);

// How well a window of bytes reads in a code page, for choosing among a language's pages.
// A character cut off by the window's end is not counted; C1 controls, which ICU gives for
// bytes some tables leave undefined and which plain text never holds, are.
// `kana` counts the full-width hiragana and katakana of the reading, the mark of Japanese
// text that neither Chinese text nor another script read as a Japanese page holds;
// `kanaAfterKana` those that follow another, as kana in Japanese words do.
struct TrialDecoding {
    std::size_t badSequences = 0;
    std::size_t c1Controls = 0;
    std::size_t nonAscii = 0;
    std::size_t kana = 0;
    std::size_t kanaAfterKana = 0;
    std::size_t privateUse = 0;
    std::size_t faults() const { return badSequences + c1Controls; }
};
std::optional<TrialDecoding> trialDecodeWithIcu(std::string_view converterName,
                                                std::span<const std::byte> window);

}  // namespace zunvelo::decode
