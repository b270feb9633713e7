#include "decode/icu_conversion.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace zunvelo::decode {
namespace {

// Large enough to amortise the call overhead, small enough for ICU's 32-bit lengths.
constexpr std::size_t kSourceChunk = std::size_t{1} << 22;
constexpr UChar kReplacement = 0xFFFD;
// Output units converted at a time before they are appended to the text.
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(std::string_view name) {
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(std::string(name).c_str(), &error));
    if (U_FAILURE(error)) return nullptr;
    return converter;
}

constexpr std::string_view kCp932Converter = "windows-932";

// Single bytes that ICU's 932 table leaves undefined and Windows reads as characters of
// their own. Our cp932 writer maps these characters back, so a file keeps the bytes.
struct WindowsByte {
    unsigned char byte;
    UChar unit;
};
constexpr std::array kCp932WindowsBytes{
    WindowsByte{0x80, 0x0080}, WindowsByte{0xA0, 0xF8F0}, WindowsByte{0xFD, 0xF8F1},
    WindowsByte{0xFE, 0xF8F2}, WindowsByte{0xFF, 0xF8F3},
};

// What the substitution callback keeps between calls.
struct Substitution {
    bool readsCp932WindowsBytes = false;
    std::size_t badSequences = 0;
    std::size_t windowsControls = 0;  // 932's 80 read as U+0080
};

const WindowsByte* cp932WindowsByte(const char* codeUnits, int32_t length) {
    if (length != 1) return nullptr;
    const auto byte = static_cast<unsigned char>(codeUnits[0]);
    const auto* found = std::ranges::find(kCp932WindowsBytes, byte, &WindowsByte::byte);
    return found == kCp932WindowsBytes.end() ? nullptr : found;
}

// ICU's own substitute is U+001A for some single-byte converters; we want U+FFFD always,
// and a count of the bad sequences for trial decoding.
void substituteReplacementCharacter(const void* context, UConverterToUnicodeArgs* args,
                                    const char* codeUnits, int32_t length,
                                    UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to substitute
    auto& substitution = *static_cast<Substitution*>(const_cast<void*>(context));
    *error = U_ZERO_ERROR;
    if (substitution.readsCp932WindowsBytes) {
        if (const WindowsByte* windows = cp932WindowsByte(codeUnits, length)) {
            ucnv_cbToUWriteUChars(args, &windows->unit, 1, 0, error);
            if (windows->unit == 0x0080) ++substitution.windowsControls;
            return;
        }
    }
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
    ++substitution.badSequences;
}

void restoreIbmPcControls(char16_t* begin, char16_t* end) {
    for (char16_t* unit = begin; unit != end; ++unit) {
        switch (*unit) {
        case 0x001C: *unit = 0x001A; break;
        case 0x007F: *unit = 0x001C; break;
        case 0x001A: *unit = 0x007F; break;
        default: break;
        }
    }
}

// Appends the conversion of `bytes` to `text`; false (and nothing appended) on a failure
// other than bad bytes. Without `flush` a sequence cut off at the end is left unread.
bool runConverter(UConverter* converter, std::span<const std::byte> bytes, std::u16string& text,
                  bool flush, Substitution& substitution) {
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, substituteReplacementCharacter, &substitution, nullptr, nullptr,
                        &error);
    if (U_FAILURE(error)) return false;

    // Converted through a small buffer that stays in the cache and appended: a text
    // resized ahead to the bytes' size would be zeroed, and for two-byte pages half of
    // it touched for nothing.
    const std::size_t start = text.size();
    text.reserve(start + bytes.size());  // most pages give at most one unit per byte
    // Short inputs (the cp932 table converts 15,000 byte pairs one by one) get a buffer of
    // their own size; a longer output just takes more rounds of the loop below.
    std::vector<UChar> buffer(std::min(kOutputChunk, bytes.size() + 16));
    const char* source = reinterpret_cast<const char*>(bytes.data());
    const char* const sourceEnd = source + bytes.size();
    do {
        const char* const chunkEnd =
            source + std::min<std::size_t>(sourceEnd - source, kSourceChunk);
        const bool last = chunkEnd == sourceEnd;
        do {
            UChar* target = buffer.data();
            error = U_ZERO_ERROR;
            ucnv_toUnicode(converter, &target, buffer.data() + buffer.size(), &source, chunkEnd,
                           nullptr, static_cast<UBool>(last && flush), &error);
            text.append(reinterpret_cast<const char16_t*>(buffer.data()),
                        static_cast<std::size_t>(target - buffer.data()));
        } while (error == U_BUFFER_OVERFLOW_ERROR);
        if (U_FAILURE(error)) {
            text.resize(start);
            return false;
        }
    } while (source != sourceEnd);
    return true;
}

// Where to end a chunk of UTF-8 so that no character is cut: before the last lead byte
// among the final four, when the chunk ends inside a character.
std::size_t utf8ChunkEnd(std::span<const std::byte> bytes, std::size_t wanted) {
    if (wanted >= bytes.size()) return bytes.size();
    for (std::size_t back = 0; back < 4 && back < wanted; ++back) {
        const auto b = std::to_integer<unsigned>(bytes[wanted - back]);
        if ((b & 0xC0u) != 0x80u) return wanted - back;
    }
    return wanted;
}

}  // namespace

struct IcuConverter::Handle {
    ConverterPtr converter;
    bool cp932 = false;
};

IcuConverter::IcuConverter(std::string_view converterName) {
    if (ConverterPtr converter = openConverter(converterName))
        m_converter = std::make_unique<Handle>(
            Handle{std::move(converter), converterName == kCp932Converter});
}

IcuConverter::~IcuConverter() = default;

ConversionResult IcuConverter::convert(std::span<const std::byte> bytes, std::u16string& text,
                                       bool restorePcControls) {
    ConversionResult result;
    if (!m_converter) return result;
    UConverter* const converter = m_converter->converter.get();
    ucnv_resetToUnicode(converter);
    const std::size_t start = text.size();
    Substitution substitution{.readsCp932WindowsBytes = m_converter->cp932};
    result.opened = runConverter(converter, bytes, text, true, substitution);
    result.badSequences = substitution.badSequences;
    if (result.opened && restorePcControls)
        restoreIbmPcControls(text.data() + start, text.data() + text.size());
    return result;
}

ConversionResult convertWithIcu(std::string_view converterName, std::span<const std::byte> bytes,
                                std::u16string& text, bool restorePcControls) {
    return IcuConverter(converterName).convert(bytes, text, restorePcControls);
}

ConversionResult convertUtf8(std::span<const std::byte> bytes, std::u16string& text) {
    // UTF-8 never gives more UTF-16 units than bytes. The room is reserved, not resized:
    // Japanese takes three bytes a character, and zeroing a buffer of the bytes' size
    // would touch twice the memory the text needs. Chunks go through a small buffer that
    // stays in the cache.
    constexpr std::size_t kChunk = kOutputChunk;
    ConversionResult result;
    const std::size_t start = text.size();
    text.reserve(start + bytes.size());
    std::vector<UChar> chunkText(kChunk);
    while (!bytes.empty()) {
        const std::size_t chunk = utf8ChunkEnd(bytes, kChunk);
        int32_t length = 0;
        int32_t substitutions = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strFromUTF8WithSub(chunkText.data(), static_cast<int32_t>(chunkText.size()), &length,
                             reinterpret_cast<const char*>(bytes.data()),
                             static_cast<int32_t>(chunk), kReplacement, &substitutions, &error);
        if (U_FAILURE(error)) {
            text.resize(start);
            return result;
        }
        text.append(reinterpret_cast<const char16_t*>(chunkText.data()),
                    static_cast<std::size_t>(length));
        result.badSequences += static_cast<std::size_t>(substitutions);
        bytes = bytes.subspan(chunk);
    }
    result.opened = true;
    return result;
}

std::optional<TrialDecoding> trialDecodeWithIcu(std::string_view converterName,
                                                std::span<const std::byte> window) {
    ConverterPtr converter = openConverter(converterName);
    if (!converter) return std::nullopt;
    std::u16string text;
    Substitution substitution{.readsCp932WindowsBytes = converterName == kCp932Converter};
    if (!runConverter(converter.get(), window, text, false, substitution)) return std::nullopt;
    TrialDecoding trial;
    trial.badSequences = substitution.badSequences;
    // 932's byte 80 is a control that Windows reads as such, not a byte the table lacks.
    trial.c1Controls = static_cast<std::size_t>(std::ranges::count_if(
                           text, [](char16_t unit) { return unit >= 0x80 && unit <= 0x9F; })) -
                       substitution.windowsControls;
    bool afterKana = false;
    for (const char16_t unit : text) {
        const bool kana = (unit >= 0x3041 && unit <= 0x3096) || (unit >= 0x30A1 && unit <= 0x30FA);
        if (unit >= 0x80) ++trial.nonAscii;
        if (unit >= 0xE000 && unit <= 0xF8FF) ++trial.privateUse;
        if (kana) {
            ++trial.kana;
            if (afterKana) ++trial.kanaAfterKana;
        }
        afterKana = kana;
    }
    return trial;
}

}  // namespace zunvelo::decode
