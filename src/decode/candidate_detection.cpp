#include "decode/candidate_detection.h"

#include "decode/byte_scan.h"
#include "decode/code_page_service.h"
#include "decode/common_characters.h"
#include "decode/language_detection.h"
#include "decode/utf16_by_bytes.h"

#include <boost/algorithm/string/predicate.hpp>
#include <uchardet.h>
#include <unicode/uchar.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <locale>
#include <memory>
#include <utility>

namespace zunvelo::decode {
namespace {

constexpr std::byte kEscape{0x1B};
// What uchardet reads of a window: as accurate as the whole 10000 bytes on the detection
// evaluation, at a fifth of the time for text of a single-byte page.
constexpr std::size_t kDetectorSampleBytes = 704;
constexpr std::size_t kShortWindow = 64;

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
    {"MAC-CYRILLIC", 10007},  {"ISO-8859-8-I", 38598},
});
// clang-format on

struct UchardetDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

struct IcuDetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

// ICU's detector, the second opinion where uchardet has no usable answer: the likeliest of
// its matches, of at least `minimumConfidence` (0..100), that `plausible` accepts; 0 when
// none is.
template <typename Plausible>
int guessWithIcu(std::span<const std::byte> bytes, Plausible plausible,
                 int32_t minimumConfidence = 0) {
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, IcuDetectorCloser> detector(ucsdet_open(&error));
    if (U_FAILURE(error)) return 0;
    ucsdet_setText(detector.get(), reinterpret_cast<const char*>(bytes.data()),
                   static_cast<int32_t>(bytes.size()), &error);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &error);
    if (U_FAILURE(error) || !matches) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &error);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &error);
        if (U_FAILURE(error) || !name) return 0;
        if (confidence < minimumConfidence) return 0;  // the matches come likeliest first
        const int page = codePageOfCharsetName(name);
        if (page != 0 && plausible(page)) return page;
    }
    return 0;
}

// Single-byte pages of the Latin, Greek and Cyrillic scripts, whose text a Japanese page
// never reads with kana: their letters lie at C0..FF, beyond EUC-JP's kana leads A4 and A5
// and 932's 82 and 83. Thai (874) is not one: its common letter at A4 gives EUC-JP kana.
constexpr auto kEuropeanPages = std::to_array<int>({
    437,   737,   775,   850,   852,   855,   857,   858,   866,   869,   1250,
    1251,  1252,  1253,  1254,  1257,  1258,  10000, 10006, 10007, 10029, 20127,
    20866, 21866, 28591, 28592, 28593, 28594, 28595, 28597, 28599, 28603, 28605,
});

bool isEuropeanPage(int codePage) {
    return std::ranges::find(kEuropeanPages, codePage) != kEuropeanPages.end();
}

// The pages of the European list whose letters are bytes from 80 up standing side by side:
// Cyrillic and Greek.
bool isCyrillicOrGreekPage(int codePage) {
    static constexpr std::array kPages{737,   855,   866,   869,   1251, 1253,
                                       10007, 20866, 21866, 28595, 28597};
    return std::ranges::find(kPages, codePage) != kPages.end();
}

// Whether every byte from 80 up stands in a pair of two such bytes led by a byte of the
// Japanese pages' rows of symbols, kana, Greek and Cyrillic (81..84 in 932, A1..A8 in
// EUC-JP), and there is one at least: kana, Greek letters or symbols of a Japanese text
// among ASCII (a table of Greek letters, a lone "の"), which a Latin page reads as "ƒ¿". The
// accented letters of Latin text mostly stand alone between ASCII letters, and two side by side are
// rarely led by those bytes.
bool symbolPairsOfAJapanesePage(std::span<const std::byte> window) {
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned lead = std::to_integer<unsigned>(window[i]);
        if (lead < 0x80) continue;
        if (i + 1 == window.size()) break;  // cut off by the window's end
        const bool symbolRow = (lead >= 0x81 && lead <= 0x84) || (lead >= 0xA1 && lead <= 0xA8);
        if (!symbolRow || std::to_integer<unsigned>(window[i + 1]) < 0x80) return false;
        ++pairs;
        ++i;
    }
    return pairs > 0;
}

bool isChineseOrKoreanPage(int codePage) {
    return codePage == 936 || codePage == 54936 || codePage == 950 || codePage == 949 ||
           codePage == 51949;
}

// Single-byte pages that detectors often name for text in another page of the same script:
// a DOS or Mac page for text in the Windows page, ISO 8859-1 for 8859-15, a Windows page for
// its ISO twin. Each is checked against the pages its text more likely is in.
struct RivalPages {
    int guess;
    std::array<int, 2> rivals;  // 0: none
};
// clang-format off
constexpr auto kRivalPages = std::to_array<RivalPages>({
    {437, {1252, 1250}},   {850, {1252, 1250}},   {852, {1250, 1252}},   {857, {1254, 1252}},
    {10000, {1252, 1250}}, {10029, {1250, 1252}}, {855, {1251, 0}},      {866, {1251, 0}},
    {10007, {1251, 0}},    {737, {1253, 0}},      {869, {1253, 0}},      {10006, {1253, 0}},
    {862, {1255, 0}},      {28591, {28605, 0}},   {1252, {28605, 0}},    {28605, {28591, 0}},
    {1253, {28597, 0}},    {28597, {1253, 0}},    {28598, {1255, 0}},
});
// clang-format on

// How much each byte from 80 up adds to a reading's score in a single-byte page: 1 for a
// letter (or a mark of one), -1 for a byte the page leaves undefined or reads as a C1
// control, else 0.
using ByteScores = std::array<int, 128>;

ByteScores scoreHighBytes(int codePage) {
    ByteScores scores{};
    std::array<std::byte, 128> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(0x80 + i);
    std::u16string text;
    systemCodePageService().convert(bytes, codePage, text);
    if (text.size() != bytes.size()) return scores;  // not one unit a byte: no judgement
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == 0xFFFD || (unit >= 0x80 && unit <= 0x9F))
            scores[i] = -1;
        else if (u_isUAlphabetic(unit))
            scores[i] = 1;
    }
    return scores;
}

const ByteScores& highByteScores(int codePage) {
    static const auto table = [] {
        std::vector<std::pair<int, ByteScores>> pages;
        const auto add = [&](int page) {
            if (page != 0 &&
                std::ranges::find(pages, page, &std::pair<int, ByteScores>::first) == pages.end())
                pages.emplace_back(page, scoreHighBytes(page));
        };
        for (const RivalPages& entry : kRivalPages) {
            add(entry.guess);
            for (const int rival : entry.rivals) add(rival);
        }
        for (const int page : kEuropeanPages) add(page);
        return pages;
    }();
    return std::ranges::find(table, codePage, &std::pair<int, ByteScores>::first)->second;
}

// The bytes from 80 up that a single-byte page reads as what alphabetic text writes among
// its letters: letters, quotation marks, dashes and spaces (the no-break space of French
// typography). std::nullopt when the page does not read one unit a byte: no judgement.
using TextBytes = std::array<bool, 128>;

std::optional<TextBytes> textBytesOf(int codePage) {
    TextBytes text{};
    std::array<std::byte, 128> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(0x80 + i);
    std::u16string reading;
    systemCodePageService().convert(bytes, codePage, reading);
    if (reading.size() != bytes.size()) return std::nullopt;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const auto type = static_cast<UCharCategory>(u_charType(reading[i]));
        text[i] = u_isalpha(reading[i]) || type == U_INITIAL_PUNCTUATION ||
                  type == U_FINAL_PUNCTUATION || type == U_DASH_PUNCTUATION ||
                  type == U_SPACE_SEPARATOR;
    }
    return text;
}

// Whether nine in ten of the window's bytes from 80 up read in `europeanPage` as text of
// its script does. CJK characters read in a Latin page give signs such as "¼", "³" and
// "¬" next to the letters, which text never writes so.
bool readsAsAlphabeticText(int europeanPage, std::span<const std::byte> window) {
    static const auto table = [] {
        std::vector<std::pair<int, std::optional<TextBytes>>> pages;
        pages.reserve(std::size(kEuropeanPages));
        for (const int page : kEuropeanPages) pages.emplace_back(page, textBytesOf(page));
        return pages;
    }();
    const auto entry =
        std::ranges::find(table, europeanPage, &std::pair<int, std::optional<TextBytes>>::first);
    if (entry == table.end() || !entry->second) return true;
    std::size_t highBytes = 0;
    std::size_t textBytes = 0;
    for (const std::byte b : window) {
        const unsigned value = std::to_integer<unsigned>(b);
        if (value < 0x80) continue;
        ++highBytes;
        textBytes += (*entry->second)[value - 0x80] ? 1 : 0;
    }
    return textBytes * 10 >= highBytes * 9;
}

// Whether a European page reads a byte of the window as undefined or as a C1 control:
// text in that page never holds one, so the detector's verdict cannot be right.
bool readsUndefinedBytes(int europeanPage, std::span<const std::byte> window) {
    const ByteScores& scores = highByteScores(europeanPage);
    return std::ranges::any_of(window, [&](std::byte b) {
        const unsigned value = std::to_integer<unsigned>(b);
        return value >= 0x80 && scores[value - 0x80] < 0;
    });
}

// Central European text in ISO 8859-2 that a detector names windows-1250: 1250 writes ś, š,
// ž and ź at 9A..9F, which such text in 1250 can hardly do without, and reads the ISO
// page's Ą Ś Š Ť Ź Ž ą ś ť ź (A1 A6 A9 AB AC AE B1 B6 BB BC) as ˇ ¦ © « ¬ ® ± ¶ » Ľ, which
// never stand inside a word (Ľ but in capitals).
int withIsoCentralEuropeanLetters(int guess, std::span<const std::byte> window) {
    if (guess != 1250) return guess;
    const auto letter = [](unsigned b) {
        return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0xC0;
    };
    bool isoLetters = false;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned value = std::to_integer<unsigned>(window[i]);
        if (value >= 0x80 && value <= 0x9F) return guess;
        static constexpr std::array<unsigned, 10> kIsoOnlyLetters{0xA1, 0xA6, 0xA9, 0xAB, 0xAC,
                                                                  0xAE, 0xB1, 0xB6, 0xBB, 0xBC};
        if (std::ranges::find(kIsoOnlyLetters, value) != kIsoOnlyLetters.end() && i > 0 &&
            i + 1 < window.size() && letter(std::to_integer<unsigned>(window[i - 1])) &&
            letter(std::to_integer<unsigned>(window[i + 1])))
            isoLetters = true;
    }
    return isoLetters ? 28592 : guess;
}

struct IsoWindowsPair {
    int isoPage;
    int windowsPage;
};
// ISO 8859 pages and the Windows page that writes the same script's letters at the same bytes.
constexpr auto kIsoWindowsPairs = std::to_array<IsoWindowsPair>({
    {28591, 1252},
    {28592, 1250},
    {28594, 1257},
    {28597, 1253},
    {28598, 1255},
    {28599, 1254},
    {28603, 1257},
    {28605, 1252},
});

// The ISO 8859 pages have C1 controls at 80..9F, which text never holds; the Windows page of
// the script has its punctuation and some letters there.
int withoutC1Controls(int guess, std::span<const std::byte> window) {
    const auto pair = std::ranges::find(kIsoWindowsPairs, guess, &IsoWindowsPair::isoPage);
    if (pair == kIsoWindowsPairs.end()) return guess;
    const bool c1 = std::ranges::any_of(window, [](std::byte b) {
        return std::to_integer<unsigned>(b) >= 0x80 && std::to_integer<unsigned>(b) <= 0x9F;
    });
    return c1 ? pair->windowsPage : guess;
}

}  // namespace

int codePageOfCharsetName(std::string_view name) {
    for (const auto& entry : kCharsetPages)
        if (boost::algorithm::iequals(entry.name, name, std::locale::classic()))
            return entry.codePage;
    return 0;
}

std::optional<int> guessWithUchardet(std::span<const std::byte> bytes) {
    const std::string sample = detectorSample(bytes, kDetectorSampleBytes);
    std::unique_ptr<uchardet, UchardetDeleter> detector(uchardet_new());
    if (!detector) return std::nullopt;
    if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? codePageOfCharsetName(name) : 0;
}

int withUkrainianLetters(int guess, std::span<const std::byte> window) {
    if (guess != 20866) return guess;
    // KOI8-U's і ї є ґ in both cases; the rest of A0..BF but ё/Ё is box drawing in both pages.
    bool ukrainian = false;
    for (const std::byte b : window) {
        const unsigned value = std::to_integer<unsigned>(b);
        if (value < 0xA0 || value > 0xBF || value == 0xA3 || value == 0xB3) continue;
        switch (value & 0xEF) {
        case 0xA4:
        case 0xA6:
        case 0xA7:
        case 0xAD: ukrainian = true; break;
        default: return guess;
        }
    }
    return ukrainian ? 21866 : guess;
}

namespace {

// Latin pages by the languages they are made for: Western European, Central European.
enum class LatinFamily { None, Western, CentralEuropean };

LatinFamily latinFamily(int codePage) {
    static constexpr std::array kWestern{437, 850, 858, 1252, 10000, 28591, 28605};
    static constexpr std::array kCentral{852, 1250, 10029, 28592};
    if (std::ranges::find(kWestern, codePage) != kWestern.end()) return LatinFamily::Western;
    if (std::ranges::find(kCentral, codePage) != kCentral.end())
        return LatinFamily::CentralEuropean;
    return LatinFamily::None;
}

// For text that pages of both families read with as many letters (French "è" is "č" in
// 1250, "à" is "ŕ"): whether ICU's detector, whose single-byte readings score the letter
// sequences of each language, finds the window's language in `page`'s family clearly more
// than in `other`'s.
bool languageFavours(int page, int other, std::span<const std::byte> window) {
    constexpr int32_t kClearMargin = 10;
    const LatinFamily family = latinFamily(page);
    const LatinFamily otherFamily = latinFamily(other);
    // On a line of a few words the letter sequences say little: "vnitřní" scores as
    // Western.
    if (family == LatinFamily::None || otherFamily == LatinFamily::None || family == otherFamily ||
        window.size() < kShortWindow)
        return false;
    const auto western = [](std::string_view name) {
        return name == "ISO-8859-1" || name == "windows-1252";
    };
    const auto centralEuropean = [](std::string_view name) {
        return name == "ISO-8859-2" || name == "windows-1250";
    };
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, IcuDetectorCloser> detector(ucsdet_open(&error));
    if (U_FAILURE(error)) return false;
    ucsdet_setText(detector.get(), reinterpret_cast<const char*>(window.data()),
                   static_cast<int32_t>(window.size()), &error);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &error);
    if (U_FAILURE(error) || !matches) return false;
    int32_t westernConfidence = 0;
    int32_t centralConfidence = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &error);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &error);
        if (U_FAILURE(error) || !name) return false;
        if (western(name)) westernConfidence = std::max(westernConfidence, confidence);
        if (centralEuropean(name)) centralConfidence = std::max(centralConfidence, confidence);
    }
    return family == LatinFamily::Western ? westernConfidence > centralConfidence + kClearMargin
                                          : centralConfidence > westernConfidence + kClearMargin;
}

}  // namespace

// The verdict, or a rival page of it whose reading of the window holds more letters (and
// fewer undefined bytes).
int withMostLetters(int guess, std::span<const std::byte> window) {
    const auto entry = std::ranges::find(kRivalPages, guess, &RivalPages::guess);
    if (entry == kRivalPages.end()) return guess;
    std::array<std::size_t, 128> counts{};
    for (const std::byte b : window) {
        const unsigned value = std::to_integer<unsigned>(b);
        if (value >= 0x80) ++counts[value - 0x80];
    }
    const auto score = [&](int page) {
        const ByteScores& scores = highByteScores(page);
        long total = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            total += static_cast<long>(counts[i]) * scores[i];
        return total;
    };
    int best = guess;
    long bestScore = score(guess);
    for (const int rival : entry->rivals) {
        if (rival == 0) continue;
        const long rivalScore = score(rival);
        if (rivalScore > bestScore ||
            (rivalScore == bestScore && languageFavours(rival, best, window))) {
            best = rival;
            bestScore = rivalScore;
        }
    }
    return best;
}

namespace {

// What the bytes alone show, before a detector is asked; nothing when they show too little.
std::optional<std::vector<int>> candidatesFromBytes(std::span<const std::byte> window,
                                                    bool sevenBit) {
    if (const int unicode = unicodeByNulParity(window)) return std::vector{unicode};
    if (!sevenBit && isValidUtf8(window, true)) return std::vector{65001};
    if (sevenBit) {
        if (const int hz = hzReadingCleanly(window)) return std::vector{hz};
    }
    // ASCII text reads the same in 932; listing it lets the choice rule pick 932, so that
    // the files after this one are read as Japanese rather than as US-ASCII. Escape
    // sequences make 7-bit text ISO-2022, which is left to the detector.
    if (sevenBit && !containsByte(window, kEscape)) return std::vector{20127, 932};

    // UTF-16 of kana and kanji alone has no NUL to show it, and detectors take it for a
    // Chinese page.
    if (const int unicode = unicodeByCjkUnits(window)) return std::vector{unicode};
    if (const int unicode = unicodeByControlBytes(window)) return std::vector{unicode};

    // The steps above were chosen on windows of 64 bytes and more. On fewer, uchardet
    // often names a Western page, or nothing at all (which the choice rule would read as
    // UTF-16), for a line of Japanese; and the page chosen here is the one the rest of a
    // batch is read with. A short window that a Japanese page reads cleanly is that page.
    if (window.size() < kShortWindow) {
        if (const int japanese = japanesePageReadingCleanly(window))
            return std::vector{chineseOverKanji(window, japanese)};
    }
    return std::nullopt;
}

// The detectors' page, mended where they are known to name a neighbour of the right one.
int mendedPage(int page, std::span<const std::byte> window) {
    page = withUkrainianLetters(page, window);
    page = withoutC1Controls(page, window);
    page = withMostLetters(page, window);
    page = withIsoCentralEuropeanLetters(page, window);
    // A few kanji among ASCII: the detectors name a Western page that leaves their bytes
    // undefined.
    const bool latin = isEuropeanPage(page) && !isCyrillicOrGreekPage(page);
    if (isEuropeanPage(page) &&
        (readsUndefinedBytes(page, window) || (latin && symbolPairsOfAJapanesePage(window)))) {
        if (const int japanese = japanesePageReadingCleanly(window))
            return chineseOverKanji(window, japanese);
    }
    // A few CJK characters among ASCII: uchardet names a Latin, Greek or Cyrillic page,
    // which reads their bytes as signs beside letters.
    if (isEuropeanPage(page) && !readsAsAlphabeticText(page, window)) {
        if (const int cjk = pageOfCommonCharacters(window)) return cjk;
    }
    return page;
}

// Text in a legacy page that uchardet took for UTF-8, read again; 0 when nothing names a
// page for it.
int readAgainAsLegacy(std::span<const std::byte> window) {
    // ICU's multi-byte readings count the characters common in their language, and
    // are sure of CJK text where uchardet is not; for a few characters each says 10.
    constexpr int32_t kBeyondFewCharacters = 11;
    int page = guessWithIcu(
        window,
        [&](int codePage) {
            return (isChineseOrKoreanPage(codePage) || codePage == 932 || codePage == 51932) &&
                   cjkPageReadsCleanly(codePage, window);
        },
        kBeyondFewCharacters);
    // uchardet reads UTF-8 up to the first fault only and stays sure of it, so a few
    // sequences that look like UTF-8 at the start (text in 874 begins so often)
    // outweigh every other page. From the first byte that never begins a UTF-8
    // character on, its UTF-8 reading fails at once and the other pages decide.
    const auto start = std::ranges::find_if(window, [](std::byte b) {
        const unsigned value = std::to_integer<unsigned>(b);
        return (value >= 0x80 && value <= 0xC1) || value >= 0xF5;
    });
    if (page == 0 && start != window.end())
        page = guessWithUchardet(window.subspan(start - window.begin())).value_or(0);
    return page;
}

}  // namespace

std::optional<std::vector<int>> detectCandidateCodePages(std::span<const std::byte> window) {
    const bool sevenBit = isPureAscii(window);
    if (std::optional<std::vector<int>> found = candidatesFromBytes(window, sevenBit)) return found;
    const std::optional<int> guess = guessWithUchardet(window);
    if (!guess) return std::nullopt;
    int page = *guess;
    // uchardet names UTF-8 for some windows that are not UTF-8 at all, Big5 for some
    // Polish text, and a charset without a page in the list for others. ICU's detector
    // names UTF-16 for Latin text, which has no NUL bytes.
    // UTF-8 with a bad byte here and there (a damaged file) is still UTF-8: read as a
    // legacy page it would be mojibake from start to end. Text in a legacy page gives
    // well-formed sequences by chance only.
    // Counted only when a detector names UTF-8: the walk costs as much as a detector's.
    constexpr std::size_t kCharactersPerFault = 32;
    std::optional<Utf8Tally> utf8;
    const auto utf8Tally = [&] {
        if (!utf8) utf8 = tallyUtf8(window);
        return *utf8;
    };
    const auto plausible = [&](int codePage) {
        if (codePage == 65001)
            return sevenBit || utf8Tally().faults * kCharactersPerFault <= utf8Tally().characters;
        if (codePage == 1200 || codePage == 1201)
            return containsByte(window, std::byte{0}) && !hasUtf16Fault(window, codePage == 1201);
        return !isChineseOrKoreanPage(codePage) || cjkPageReadsCleanly(codePage, window);
    };
    // Text in a legacy page that uchardet took for UTF-8 is read again.
    if (page == 65001 && !plausible(page) && utf8Tally().faults > utf8Tally().characters)
        page = readAgainAsLegacy(window);
    if (page != 0 && !plausible(page)) page = 0;
    // For many short windows of Japanese it names a Western page, or none; and for a few
    // kanji among ASCII, a Western page that leaves their bytes undefined.
    if (page == 0 || isEuropeanPage(page)) {
        if (const int japanese = japanesePageWithKana(window)) return std::vector{japanese};
    }
    if (page == 0) page = guessWithIcu(window, plausible);
    if (page == 0) return std::vector<int>{};
    return std::vector{mendedPage(page, window)};
}

}  // namespace zunvelo::decode
