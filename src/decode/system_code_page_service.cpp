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
#include "platform/ordered_work.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

// Pages whose converters read the bytes after a line feed the same whatever came before
// it: no shift state, and a line feed byte is never the second byte of a character (a
// lead byte before it is bad alone). Their text can be converted in pieces.
bool readsLinesAlone(const CodePageEntry& entry) {
    switch (entry.codePage) {
    case 932:    // our own table
    case 51932:  // EUC-JP
    case 65001: return true;
    default: return false;
    }
}

// Pieces of about `pieceBytes` bytes, each but the last ending just after a line feed.
std::vector<std::span<const std::byte>> piecesAfterLineFeeds(std::span<const std::byte> bytes,
                                                             std::size_t pieceBytes) {
    std::vector<std::span<const std::byte>> pieces;
    while (!bytes.empty()) {
        std::size_t end = bytes.size();
        if (pieceBytes < bytes.size()) {
            const void* feed =
                std::memchr(bytes.data() + pieceBytes, '\n', bytes.size() - pieceBytes);
            if (feed)
                end = static_cast<std::size_t>(static_cast<const std::byte*>(feed) - bytes.data()) +
                      1;
        }
        pieces.push_back(bytes.first(end));
        bytes = bytes.subspan(end);
    }
    return pieces;
}

// The entry that converts `codePage`'s bytes; none when nothing does.
const CodePageEntry* convertingEntry(std::span<const std::byte> bytes, int codePage) {
    const CodePageEntry* entry = findCodePage(codePage);
    if (!entry) return nullptr;
    if (entry->family == ConverterFamily::LanguageDetection) {
        const int found =
            chooseWithinLanguage(codePage, bytes.first(std::min(bytes.size(), kDetectionWindow)));
        entry = findCodePage(found);
        if (!entry || entry->family == ConverterFamily::LanguageDetection) return nullptr;
    }
    if (entry->family == ConverterFamily::None || entry->family == ConverterFamily::Detection)
        return nullptr;
    return entry;
}

class SystemCodePageService final : public CodePageService {
public:
    std::optional<std::vector<int>> detectCandidates(
        std::span<const std::byte> window) const override {
        return detectCandidateCodePages(window.first(std::min(window.size(), kDetectionWindow)));
    }

    ConversionStatus convert(std::span<const std::byte> bytes, int codePage,
                             std::u16string& text) const override {
        return convertOnThreads(bytes, codePage, text, ConversionThreads{});
    }

    ConversionStatus convertOnThreads(std::span<const std::byte> bytes, int codePage,
                                      std::u16string& text,
                                      const ConversionThreads& threads) const override {
        std::size_t badSequences = 0;
        return convertCounting(bytes, codePage, text, threads, badSequences);
    }

    ConversionStatus convertCounting(std::span<const std::byte> bytes, int codePage,
                                     std::u16string& text, const ConversionThreads& threads,
                                     std::size_t& badSequences) const override {
        badSequences = 0;
        const CodePageEntry* entry = convertingEntry(bytes, codePage);
        if (!entry) return ConversionStatus::NotSupported;
        bytes = withoutOwnMark(bytes, entry->codePage);
        if (threads.workers <= 1 || bytes.size() < threads.parallelBytes ||
            !readsLinesAlone(*entry)) {
            const ConversionResult result = convertEntry(*entry, bytes, text);
            badSequences = result.badSequences;
            return result.opened ? ConversionStatus::Converted
                                 : ConversionStatus::ConverterUnavailable;
        }

        const std::vector<std::span<const std::byte>> pieces =
            piecesAfterLineFeeds(bytes, std::max<std::size_t>(threads.pieceBytes, 1));
        struct Piece {
            std::u16string text;
            bool opened = false;
            std::size_t badSequences = 0;
        };
        const std::size_t start = text.size();
        // These pages never give more units than bytes; the room is only reserved, so
        // only what the text needs is touched.
        text.reserve(start + bytes.size());
        bool opened = true;
        platform::makeChunksInOrder(
            pieces.size(), threads.workers,
            [&](std::size_t i) {
                Piece piece;
                const ConversionResult result = convertEntry(*entry, pieces[i], piece.text);
                piece.opened = result.opened;
                piece.badSequences = result.badSequences;
                return piece;
            },
            [&](std::size_t, const Piece& piece) {
                opened = opened && piece.opened;
                badSequences += piece.badSequences;
                if (opened) text += piece.text;
            });
        if (opened) return ConversionStatus::Converted;
        text.resize(start);
        return ConversionStatus::ConverterUnavailable;
    }
};

}  // namespace

const CodePageService& systemCodePageService() {
    static const SystemCodePageService service;
    return service;
}

}  // namespace zunvelo::decode
