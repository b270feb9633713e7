#include "decode/cp932_table.h"

#include "decode/icu_conversion.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zunvelo::decode {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
// In the pair table: the lead byte alone is bad and the second byte is read anew, as ICU
// does when the second byte cannot follow a lead. U+FFFF never comes out of 932.
constexpr char16_t kLeadAlone = 0xFFFF;
constexpr std::string_view kConverterName = "windows-932";

struct Cp932Table {
    std::array<char16_t, 256> single{};
    std::array<bool, 256> isLead{};
    std::vector<char16_t> pairs = std::vector<char16_t>(65536, kLeadAlone);
};

// What the converter makes of these bytes alone, as a whole file of them would read.
std::u16string convertAlone(IcuConverter& converter, std::string_view bytes) {
    std::u16string text;
    converter.convert(std::as_bytes(std::span(bytes.data(), bytes.size())), text, true);
    return text;
}

// A lead byte is one that ICU holds back, waiting for a second byte.
bool holdsBack(UConverter* converter, char byte) {
    ucnv_resetToUnicode(converter);
    UChar out[4];
    UChar* target = out;
    const char* source = &byte;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, out + 4, &source, &byte + 1, nullptr, false, &error);
    return U_SUCCESS(error) && target == out;
}

std::optional<Cp932Table> buildTable() {
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
        ucnv_open(kConverterName.data(), &error), &ucnv_close);
    if (U_FAILURE(error)) return std::nullopt;

    IcuConverter whole(kConverterName);
    if (!whole.isOpen()) return std::nullopt;
    Cp932Table table;
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        table.isLead[b] = holdsBack(converter.get(), byte);
        if (table.isLead[b]) {
            for (unsigned t = 0; t < 256; ++t) {
                const char pair[2] = {byte, static_cast<char>(t)};
                const std::u16string text = convertAlone(whole, std::string_view(pair, 2));
                if (text.size() == 1)
                    table.pairs[b << 8 | t] = text[0];  // a character or one U+FFFD
            }
            table.single[b] = kReplacement;  // a lead at the very end
        } else {
            const std::u16string text = convertAlone(whole, std::string_view(&byte, 1));
            table.single[b] = text.size() == 1 ? text[0] : kReplacement;
        }
    }
    return table;
}

const Cp932Table* cp932Table() {
    static const std::optional<Cp932Table> table = buildTable();
    return table ? &*table : nullptr;
}

}  // namespace

ConversionResult convertCp932(std::span<const std::byte> bytes, std::u16string& text) {
    ConversionResult result;
    const Cp932Table* table = cp932Table();
    if (!table) return result;
    result.opened = true;

    // Never more than one unit per byte: the room is reserved, and the units go through a
    // small buffer, so that only the memory the text needs is ever touched. The buffer is
    // no larger than the bytes and is not cleared: a batch of small files would otherwise
    // clear 128 KB for each.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    text.reserve(text.size() + bytes.size());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const auto buffer = std::make_unique_for_overwrite<char16_t[]>(std::min(n, kChunk));
    std::size_t i = 0;
    while (i < n) {
        const std::size_t stop = std::min(n, i + kChunk);
        char16_t* out = buffer.get();
        while (i < stop) {  // a pair may end one byte past `stop`; it is still one unit
            const unsigned b = in[i];
            if (b < 0x80) {  // ASCII reads as itself apart from the rotated controls
                *out++ = table->single[b];
                ++i;
                continue;
            }
            char16_t unit = table->single[b];
            std::size_t length = 1;
            if (table->isLead[b] && i + 1 < n) {
                unit = table->pairs[b << 8 | in[i + 1]];
                if (unit == kLeadAlone)
                    unit = kReplacement;
                else
                    length = 2;
            }
            if (unit == kReplacement) ++result.badSequences;
            *out++ = unit;
            i += length;
        }
        text.append(buffer.get(), static_cast<std::size_t>(out - buffer.get()));
    }
    return result;
}

}  // namespace zunvelo::decode
