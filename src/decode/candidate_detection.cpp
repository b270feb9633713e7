#include "decode/candidate_detection.h"

#include "decode/byte_scan.h"
#include "decode/language_detection.h"

#include <boost/algorithm/string/predicate.hpp>
#include <uchardet.h>

#include <array>
#include <locale>
#include <memory>
#include <utility>

namespace zunvelo::decode {
namespace {

constexpr std::byte kEscape{0x1B};
constexpr std::size_t kShortWindow = 64;
// UTF-16 Japanese text has a NUL high byte in at least its line breaks: one unit in 32
// leaves room for lines of 60 characters.
constexpr std::size_t kUnitsPerNul = 32;

struct CharsetPage {
    std::string_view name;
    int codePage;
};

// uchardet's names with a page in the list. EUC-TW, ISO-8859-10/16, UTF-32, VISCII and the
// others have none and give no candidate.
// clang-format off
constexpr auto kCharsetPages = std::to_array<CharsetPage>({
    {"ASCII", 20127},        {"UTF-8", 65001},        {"UTF-16", 1200},         {"UTF-16LE", 1200},
    {"UTF-16BE", 1201},      {"IBM862", 862},         {"SHIFT_JIS", 932},
    {"EUC-JP", 51932},       {"ISO-2022-JP", 50220},  {"BIG5", 950},            {"GB18030", 54936},
    {"HZ-GB-2312", 52936},   {"ISO-2022-CN", 50227},  {"EUC-KR", 51949},        {"UHC", 949},
    {"ISO-2022-KR", 50225},  {"ISO-8859-1", 28591},   {"ISO-8859-2", 28592},    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},   {"ISO-8859-5", 28595},   {"ISO-8859-6", 28596},    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},   {"ISO-8859-9", 28599},   {"ISO-8859-11", 874},     {"TIS-620", 874},
    {"ISO-8859-13", 28603},  {"ISO-8859-15", 28605},  {"WINDOWS-1250", 1250},   {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252},  {"WINDOWS-1253", 1253},  {"WINDOWS-1254", 1254},   {"WINDOWS-1255", 1255},
    {"WINDOWS-1256", 1256},  {"WINDOWS-1257", 1257},  {"WINDOWS-1258", 1258},   {"IBM852", 852},
    {"IBM855", 855},         {"IBM866", 866},         {"KOI8-R", 20866},        {"MAC-CENTRALEUROPE", 10029},
    {"MAC-CYRILLIC", 10007},
});
// clang-format on

struct UchardetDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

}  // namespace

int codePageOfCharsetName(std::string_view name) {
    for (const auto& entry : kCharsetPages)
        if (boost::algorithm::iequals(entry.name, name, std::locale::classic()))
            return entry.codePage;
    return 0;
}

std::optional<int> guessWithUchardet(std::span<const std::byte> bytes) {
    std::unique_ptr<uchardet, UchardetDeleter> detector(uchardet_new());
    if (!detector) return std::nullopt;
    if (uchardet_handle_data(detector.get(), reinterpret_cast<const char*>(bytes.data()),
                             bytes.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? codePageOfCharsetName(name) : 0;
}

int unicodeByNulParity(std::span<const std::byte> window) {
    const NulParity nul = countNulBytes(window);
    if (nul.atEvenOffsets + nul.atOddOffsets < 2) return 0;
    bool bigEndian = false;
    std::size_t highBytes = 0;  // the NULs where UTF-16 keeps the high byte of a unit
    if (nul.atOddOffsets > 2 * nul.atEvenOffsets) {
        highBytes = nul.atOddOffsets;
    } else if (nul.atEvenOffsets > 2 * nul.atOddOffsets) {
        bigEndian = true;
        highBytes = nul.atEvenOffsets;
    } else {
        return 0;
    }
    // A few stray NULs in a legacy page's text line up by chance. UTF-16 text has them in
    // every ASCII character, line breaks included, and reads cleanly; text in any other
    // page, read as UTF-16, falls into the surrogate and private use blocks at once.
    if (highBytes * kUnitsPerNul < window.size() / 2) return 0;
    if (countUtf16Faults(window, bigEndian) != 0) return 0;
    return bigEndian ? 1201 : 1200;
}

std::optional<std::vector<int>> detectCandidateCodePages(std::span<const std::byte> window) {
    if (const int unicode = unicodeByNulParity(window)) return std::vector{unicode};
    const bool sevenBit = isPureAscii(window);
    if (!sevenBit && isValidUtf8(window, true)) return std::vector{65001};
    // ASCII text reads the same in 932; listing it lets the choice rule pick 932, so that
    // the files after this one are read as Japanese rather than as US-ASCII. Escape
    // sequences make 7-bit text ISO-2022, which is left to the detector.
    if (sevenBit && !containsByte(window, kEscape)) return std::vector{20127, 932};

    // The steps above were chosen on windows of 64 bytes and more. On fewer, uchardet
    // often names a Western page, or nothing at all (which the choice rule would read as
    // UTF-16), for a line of Japanese; and the page chosen here is the one the rest of a
    // batch is read with. A short window that a Japanese page reads cleanly is that page.
    if (window.size() < kShortWindow) {
        if (const int japanese = japanesePageReadingCleanly(window)) return std::vector{japanese};
    }
    const std::optional<int> guess = guessWithUchardet(window);
    if (!guess) return std::nullopt;
    if (*guess == 0) return std::vector<int>{};
    return std::vector{*guess};
}

}  // namespace zunvelo::decode
