#include "decode/windows_conversion.h"
#include "decode/system_conversion.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>

namespace zunvelo::decode {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kBlock = std::size_t{1} << 20;

// Pages whose converter keeps a shift state (ISO-2022, UTF-7) accept no flags, so their
// bad bytes read as the system's default character.
bool acceptsErrorFlag(unsigned codePage) {
    const char probe = 'a';
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &probe, 1, nullptr, 0) > 0 ||
           ::GetLastError() != ERROR_INVALID_FLAGS;
}

// Appends the conversion of `bytes` (at most INT_MAX of them); false, with nothing
// appended, when the system rejects a sequence.
bool appendConverted(unsigned codePage, DWORD flags, std::span<const std::byte> bytes,
                     std::u16string& text) {
    if (bytes.empty()) return true;
    const auto* in = reinterpret_cast<const char*>(bytes.data());
    const int inSize = static_cast<int>(bytes.size());
    const int outSize = ::MultiByteToWideChar(codePage, flags, in, inSize, nullptr, 0);
    if (outSize <= 0) return false;
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(outSize));
    ::MultiByteToWideChar(codePage, flags, in, inSize,
                          reinterpret_cast<wchar_t*>(text.data() + start), outSize);
    return true;
}

class SequenceReader {
public:
    SequenceReader(unsigned codePage, const CPINFO& info) : m_codePage(codePage) {
        for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i]; i += 2)
            for (int lead = info.LeadByte[i]; lead <= info.LeadByte[i + 1]; ++lead)
                m_lead[lead] = true;
    }

    // How many bytes the character starting at `bytes[0]` takes.
    std::size_t length(std::span<const std::byte> bytes) const {
        return m_lead[std::to_integer<unsigned char>(bytes[0])] && bytes.size() >= 2 ? 2 : 1;
    }

    // The block of whole characters at the start of `bytes`, about kBlock long.
    std::span<const std::byte> block(std::span<const std::byte> bytes) const {
        std::size_t end = 0;
        while (end < bytes.size() && end < kBlock) end += length(bytes.subspan(end));
        return bytes.first(end);
    }

    // Converts one block character by character, each bad one becoming one U+FFFD. As on
    // other systems, a lead byte followed by a 7-bit byte is bad alone, so that a line
    // break after it survives.
    void convertSlowly(std::span<const std::byte> bytes, std::u16string& text,
                       std::size_t& badSequences) const {
        while (!bytes.empty()) {
            std::size_t size = length(bytes);
            if (!appendConverted(m_codePage, MB_ERR_INVALID_CHARS, bytes.first(size), text)) {
                if (size == 2 && std::to_integer<unsigned char>(bytes[1]) < 0x80) size = 1;
                text.push_back(kReplacement);
                ++badSequences;
            }
            bytes = bytes.subspan(size);
        }
    }

private:
    unsigned m_codePage;
    std::array<bool, 256> m_lead{};
};

}  // namespace

ConversionResult convertWithWindowsCodePage(unsigned codePage, std::span<const std::byte> bytes,
                                            std::u16string& text) {
    ConversionResult result;
    CPINFO info{};
    if (!::GetCPInfo(codePage, &info)) return result;
    result.opened = true;

    if (!acceptsErrorFlag(codePage)) {
        // One call keeps the shift state; only files beyond 2 GiB are cut.
        while (!bytes.empty()) {
            const std::span<const std::byte> piece =
                bytes.first(std::min<std::size_t>(bytes.size(), INT_MAX));
            appendConverted(codePage, 0, piece, text);
            bytes = bytes.subspan(piece.size());
        }
        return result;
    }
    const SequenceReader reader(codePage, info);
    while (!bytes.empty()) {
        const std::span<const std::byte> block = reader.block(bytes);
        if (!appendConverted(codePage, MB_ERR_INVALID_CHARS, block, text))
            reader.convertSlowly(block, text, result.badSequences);
        bytes = bytes.subspan(block.size());
    }
    return result;
}

// Windows reads these pages with its own tables.
ConversionResult convertWithSystemTables(const CodePageEntry& entry,
                                         std::span<const std::byte> bytes, std::u16string& text) {
    return convertWithWindowsCodePage(static_cast<unsigned>(entry.codePage), bytes, text);
}

}  // namespace zunvelo::decode
