// The code page service on ICU, uchardet, glibc iconv (the system's own tables on Windows) and
// our own tables.

#include "decode/byte_scan.h"
#include "decode/candidate_detection.h"
#include "decode/code_page_list.h"
#include "decode/code_page_service.h"
#include "decode/code_page_table.h"
#include "decode/cp932_table.h"
#include "decode/icu_conversion.h"
#include "decode/language_detection.h"
#include "decode/system_conversion.h"

#include <algorithm>
#include <array>

namespace zunvelo::decode {
namespace {

// A mark of the page being converted from is not text: converters commonly drop it, and
// without this a marked UTF-8 file read with 65001 asked for would begin with U+FEFF.
std::span<const std::byte> withoutOwnMark(std::span<const std::byte> bytes, int codePage) {
    static constexpr std::array<std::byte, 3> kUtf8Mark{std::byte{0xEF}, std::byte{0xBB},
                                                        std::byte{0xBF}};
    static constexpr std::array<std::byte, 2> kUtf16LeMark{std::byte{0xFF}, std::byte{0xFE}};
    static constexpr std::array<std::byte, 2> kUtf16BeMark{std::byte{0xFE}, std::byte{0xFF}};
    auto drop = [&](std::span<const std::byte> mark) {
        return startsWith(bytes, mark) ? bytes.subspan(mark.size()) : bytes;
    };
    switch (codePage) {
    case 65001: return drop(kUtf8Mark);
    case 1200: return drop(kUtf16LeMark);
    case 1201: return drop(kUtf16BeMark);
    default: return bytes;
    }
}

ConversionResult convertEntry(const CodePageEntry& entry, std::span<const std::byte> bytes,
                              std::u16string& text) {
    switch (entry.family) {
    case ConverterFamily::Utf8: return convertUtf8(bytes, text);
    case ConverterFamily::Utf16Le: return convertWithIcu("UTF-16LE", bytes, text);
    case ConverterFamily::Utf16Be: return convertWithIcu("UTF-16BE", bytes, text);
    case ConverterFamily::Icu: return convertWithIcu(entry.converter, bytes, text);
    case ConverterFamily::IcuPcControls:
        // 932 is the page of most of our users' files and has to be fast.
        if (entry.codePage == 932) return convertCp932(bytes, text);
        return convertWithIcu(entry.converter, bytes, text, true);
    case ConverterFamily::Iconv: return convertWithSystemTables(entry, bytes, text);
    case ConverterFamily::Table:
        if (const CodePageTable* table = findCodePageTable(entry.codePage))
            return convertWithTable(*table, bytes, text);
        break;
    case ConverterFamily::None:
    case ConverterFamily::Detection:
    case ConverterFamily::LanguageDetection: break;
    }
    return {};
}

class SystemCodePageService final : public CodePageService {
public:
    std::optional<std::vector<int>> detectCandidates(
        std::span<const std::byte> window) const override {
        return detectCandidateCodePages(window.first(std::min(window.size(), kDetectionWindow)));
    }

    ConversionStatus convert(std::span<const std::byte> bytes, int codePage,
                             std::u16string& text) const override {
        const CodePageEntry* entry = findCodePage(codePage);
        if (!entry) return ConversionStatus::NotSupported;
        if (entry->family == ConverterFamily::LanguageDetection) {
            const int found = chooseWithinLanguage(
                codePage, bytes.first(std::min(bytes.size(), kDetectionWindow)));
            entry = findCodePage(found);
            if (!entry || entry->family == ConverterFamily::LanguageDetection)
                return ConversionStatus::NotSupported;
        }
        if (entry->family == ConverterFamily::None || entry->family == ConverterFamily::Detection)
            return ConversionStatus::NotSupported;
        const ConversionResult result =
            convertEntry(*entry, withoutOwnMark(bytes, entry->codePage), text);
        return result.opened ? ConversionStatus::Converted : ConversionStatus::ConverterUnavailable;
    }
};

}  // namespace

const CodePageService& systemCodePageService() {
    static const SystemCodePageService service;
    return service;
}

}  // namespace zunvelo::decode
