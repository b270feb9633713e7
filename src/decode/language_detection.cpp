#include "decode/language_detection.h"

#include "decode/byte_scan.h"
#include "decode/candidate_detection.h"
#include "decode/icu_conversion.h"
#include "decode/utf16_by_bytes.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace zunvelo::decode {
namespace {

struct Trial {
    int codePage;
    std::string_view icuName;  // the ICU converter that judges the bytes
};

constexpr Trial kIso2022Jp{50220, "ISO_2022,locale=ja,version=3"};
constexpr Trial kUtf8{65001, "UTF-8"};
constexpr Trial kEucJp{51932, "euc-jp-2007"};
constexpr Trial kShiftJis{932, "windows-932"};
constexpr Trial kHz{52936, "HZ"};
constexpr Trial kIso2022Cn{50227, "ISO_2022,locale=zh,version=0"};
constexpr Trial kGbk{936, "windows-936"};
constexpr Trial kGb18030{54936, "gb18030"};
constexpr Trial kBig5{950, "windows-950"};
constexpr Trial kIso2022Kr{50225, "ISO_2022,locale=ko,version=0"};
constexpr Trial kUhc{949, "windows-949"};

bool contains(std::span<const std::byte> bytes, std::string_view text) {
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    return std::string_view(begin, bytes.size()).find(text) != std::string_view::npos;
}

struct TrialOutcome {
    int codePage;
    std::size_t faults;
};

// The first page that reads the window without a fault, else the one with the fewest
// (the first trial, with no count, when no converter opens).
TrialOutcome leastFaultyTrial(std::span<const std::byte> window,
                              std::initializer_list<Trial> trials) {
    TrialOutcome best{trials.begin()->codePage, std::numeric_limits<std::size_t>::max()};
    for (const Trial& trial : trials) {
        const auto decoding = trialDecodeWithIcu(trial.icuName, window);
        if (!decoding || decoding->faults() >= best.faults) continue;
        best = {trial.codePage, decoding->faults()};
        if (best.faults == 0) break;
    }
    return best;
}

int bestTrial(std::span<const std::byte> window, std::initializer_list<Trial> trials) {
    return leastFaultyTrial(window, trials).codePage;
}

int firstFaultless(std::span<const std::byte> window, std::initializer_list<Trial> trials) {
    const TrialOutcome best = leastFaultyTrial(window, trials);
    return best.faults == 0 ? best.codePage : 0;
}

const Trial* trialOfPage(int codePage) {
    static constexpr std::array kTrials{kIso2022Jp, kUtf8,    kEucJp, kShiftJis,  kHz, kIso2022Cn,
                                        kGbk,       kGb18030, kBig5,  kIso2022Kr, kUhc};
    const auto found = std::ranges::find(kTrials, codePage, &Trial::codePage);
    return found == kTrials.end() ? nullptr : &*found;
}

bool readsCleanly(const Trial& trial, std::span<const std::byte> window) {
    const auto decoding = trialDecodeWithIcu(trial.icuName, window);
    return decoding && decoding->faults() == 0;
}

// Chinese text read as a Japanese page gives what Japanese text without kana seldom holds:
// in 932, half-width katakana, which Big5's and GBK's common leads A4..DF read as; in
// EUC-JP, kanji of JIS level 2 (leads D0..F4), which GB2312's common hanzi up to lead D7
// read as.
bool readsAsChineseInShiftJis(std::span<const std::byte> window) {
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned lead = std::to_integer<unsigned>(window[i]);
        if (lead < 0x80) continue;
        const unsigned trail = i + 1 < window.size() ? std::to_integer<unsigned>(window[i + 1]) : 0;
        if (lead >= 0xA1 && lead <= 0xDF) return true;
        const bool secondLevel = (lead == 0x98 && trail >= 0x9F) ||
                                 (lead >= 0x99 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
        if (secondLevel) return true;
        if (lead == 0x80 || lead == 0xA0 || lead >= 0xFD) continue;  // single bytes
        ++i;
    }
    return false;
}

bool readsAsChineseInEucJp(std::span<const std::byte> window) {
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned lead = std::to_integer<unsigned>(window[i]);
        if (lead < 0x80) continue;
        if (lead >= 0xD0 && lead <= 0xF4) return true;
        if (lead == 0x8F) ++i;  // JIS X 0212 takes three bytes
        ++i;
    }
    return false;
}

bool readsAsChinese(std::span<const std::byte> window, int japanesePage) {
    if (japanesePage == kShiftJis.codePage) return readsAsChineseInShiftJis(window);
    if (japanesePage == kEucJp.codePage) return readsAsChineseInEucJp(window);
    return false;
}

// The accented letters of European text stand between ASCII bytes; Chinese characters
// come in runs, whose bytes from 80 up mostly have such a byte next to them.
bool mostlyLoneHighBytes(std::span<const std::byte> window) {
    const auto high = [&](std::size_t i) { return std::to_integer<unsigned>(window[i]) >= 0x80; };
    std::size_t highBytes = 0;
    std::size_t lone = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (!high(i)) continue;
        ++highBytes;
        if ((i == 0 || !high(i - 1)) && (i + 1 == window.size() || !high(i + 1))) ++lone;
    }
    return lone * 2 > highBytes;
}

// Big5 has trail bytes 40..7E, which GBK's common hanzi (GB2312) never have.
bool holdsBig5LowTrail(std::span<const std::byte> window) {
    for (std::size_t i = 0; i + 1 < window.size(); ++i) {
        const unsigned lead = std::to_integer<unsigned>(window[i]);
        if (lead < 0x80) continue;
        const unsigned trail = std::to_integer<unsigned>(window[i + 1]);
        if (lead >= 0xA1 && lead <= 0xF9 && trail >= 0x40 && trail <= 0x7E) return true;
        ++i;
    }
    return false;
}

int chooseJapanese(std::span<const std::byte> window) {
    if (containsByte(window, std::byte{0x1B}))
        return bestTrial(window, {kIso2022Jp, kUtf8, kEucJp, kShiftJis});
    return bestTrial(window, {kUtf8, kEucJp, kShiftJis});
}

int chooseSimplifiedChinese(std::span<const std::byte> window) {
    if (contains(window, "~{")) return bestTrial(window, {kHz, kUtf8, kGbk, kGb18030});
    if (containsByte(window, std::byte{0x1B}))
        return bestTrial(window, {kIso2022Cn, kUtf8, kGbk, kGb18030});
    return bestTrial(window, {kUtf8, kGbk, kGb18030});
}

int chooseKorean(std::span<const std::byte> window) {
    if (containsByte(window, std::byte{0x1B})) return bestTrial(window, {kIso2022Kr, kUtf8, kUhc});
    return bestTrial(window, {kUtf8, kUhc});
}

// Single-byte scripts: UTF-8 when the window is valid UTF-8, else uchardet's answer when it
// is a page of the script, else the script's Windows page.
int chooseSingleByteScript(std::span<const std::byte> window, int windowsPage,
                           std::initializer_list<int> scriptPages) {
    if (isValidUtf8(window, true)) return 65001;
    const std::optional<int> guess = guessWithUchardet(window);
    if (!guess) return windowsPage;
    const int page = withMostLetters(withUkrainianLetters(*guess, window), window);
    if (std::ranges::find(scriptPages, page) != scriptPages.end()) return page;
    return windowsPage;
}

// What each entry falls back to for text that any of its pages reads alike.
struct AutoSelect {
    int codePage;
    int plainTextPage;
};
constexpr std::array kAutoSelects{
    AutoSelect{50932, 932},  AutoSelect{50936, 936},  AutoSelect{50949, 949},
    AutoSelect{50950, 950},  AutoSelect{51251, 1251}, AutoSelect{51253, 1253},
    AutoSelect{51256, 1256},
};

}  // namespace

int japanesePageReadingCleanly(std::span<const std::byte> window) {
    if (containsByte(window, std::byte{0x1B}))
        return firstFaultless(window, {kIso2022Jp, kUtf8, kEucJp, kShiftJis});
    return firstFaultless(window, {kUtf8, kEucJp, kShiftJis});
}

namespace {

// Whether the window has enough byte pairs that `trial` could read as kana for the share
// that japanesePageWithKana asks for: a cheap test that spares most text of other scripts
// the trial readings. A character takes at most three bytes, so kana make at least one in
// 15 of the bytes from 80 up in a window that passes.
bool mayHoldKana(std::span<const std::byte> window, const Trial& trial) {
    std::size_t highBytes = 0;
    std::size_t kanaPairs = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const unsigned lead = std::to_integer<unsigned>(window[i]);
        if (lead < 0x80) continue;
        ++highBytes;
        if (i + 1 == window.size()) break;
        const unsigned trail = std::to_integer<unsigned>(window[i + 1]);
        if (trial.codePage == kEucJp.codePage) {
            if ((lead == 0xA4 || lead == 0xA5) && trail >= 0xA1 && trail <= 0xF6) ++kanaPairs;
        } else if ((lead == 0x82 && trail >= 0x9F && trail <= 0xF1) ||
                   (lead == 0x83 && trail >= 0x40 && trail <= 0x96)) {
            ++kanaPairs;
        }
    }
    return kanaPairs > 0 && kanaPairs * 15 >= highBytes;
}

}  // namespace

bool cjkPageReadsCleanly(int codePage, std::span<const std::byte> window) {
    const Trial* trial = trialOfPage(codePage == 51949 ? kUhc.codePage : codePage);
    if (!trial) return true;
    // The user-defined rows, read as private use characters, hold no text.
    const auto decoding = trialDecodeWithIcu(trial->icuName, window);
    return decoding && decoding->faults() == 0 && decoding->privateUse == 0;
}

int japanesePageWithKana(std::span<const std::byte> window) {
    // One character in five beyond ASCII: Japanese prose holds far more kana, and a
    // heading or a list of terms in kanji alone still has particles between them. Kana come
    // in words of two and more, where another script's bytes give one here and there; and
    // the user-defined rows, which EUC-JP reads as private use, hold no text.
    constexpr std::size_t kNonAsciiPerKana = 5;
    constexpr std::size_t kKanaPerKanaAfterKana = 4;
    for (const Trial& trial : {kEucJp, kShiftJis}) {
        if (!mayHoldKana(window, trial)) continue;
        const auto decoding = trialDecodeWithIcu(trial.icuName, window);
        if (!decoding || decoding->faults() != 0 || decoding->privateUse != 0) continue;
        if (decoding->kana == 0 || decoding->kana * kNonAsciiPerKana < decoding->nonAscii ||
            decoding->kanaAfterKana * kKanaPerKanaAfterKana < decoding->kana)
            continue;
        return trial.codePage;
    }
    return 0;
}

int hzReadingCleanly(std::span<const std::byte> window) {
    if (!contains(window, "~{")) return 0;
    const auto decoding = trialDecodeWithIcu(kHz.icuName, window);
    return decoding && decoding->faults() == 0 && decoding->nonAscii > 0 ? kHz.codePage : 0;
}

int chineseOverKanji(std::span<const std::byte> window, int japanesePage) {
    const Trial* japaneseTrial = trialOfPage(japanesePage);
    if (!japaneseTrial) return japanesePage;
    const auto japanese = trialDecodeWithIcu(japaneseTrial->icuName, window);
    if (!japanese || japanese->kana > 0 || !readsAsChinese(window, japanesePage) ||
        mostlyLoneHighBytes(window))
        return japanesePage;
    const std::optional<int> guess = guessWithUchardet(window);
    if (guess && (*guess == 936 || *guess == 54936 || *guess == 950)) {
        if (readsCleanly(*trialOfPage(*guess), window)) return *guess;
    }
    if (holdsBig5LowTrail(window) && readsCleanly(kBig5, window)) return kBig5.codePage;
    if (readsCleanly(kGbk, window)) return kGbk.codePage;
    return japanesePage;
}

bool isLanguageAutoSelect(int codePage) {
    return std::ranges::find(kAutoSelects, codePage, &AutoSelect::codePage) != kAutoSelects.end();
}

int chooseWithinLanguage(int autoSelectCodePage, std::span<const std::byte> window) {
    const auto entry = std::ranges::find(kAutoSelects, autoSelectCodePage, &AutoSelect::codePage);
    if (entry == kAutoSelects.end()) return autoSelectCodePage;
    if (const int unicode = unicodeByNulParity(window)) return unicode;
    if (const int unicode = unicodeByControlBytes(window)) return unicode;
    // HZ is 7-bit text too, told from ASCII by its "~{" shifts.
    if (autoSelectCodePage == 50936) {
        if (const int hz = hzReadingCleanly(window)) return hz;
    }
    // Plain ASCII reads the same in every page of the language; the legacy page keeps the
    // rest of the file, beyond the window, readable when it is not ASCII.
    if (isPureAscii(window) && !containsByte(window, std::byte{0x1B})) return entry->plainTextPage;
    const bool ideographic =
        autoSelectCodePage == 50932 || autoSelectCodePage == 50936 || autoSelectCodePage == 50950;
    if (ideographic && !isValidUtf8(window, true)) {
        if (const int unicode = unicodeByCjkUnits(window)) return unicode;
    }

    switch (autoSelectCodePage) {
    case 50932: return chooseJapanese(window);
    case 50936: return chooseSimplifiedChinese(window);
    case 50949: return chooseKorean(window);
    case 50950: return bestTrial(window, {kUtf8, kBig5});
    case 51251:
        return chooseSingleByteScript(window, 1251, {1251, 20866, 21866, 28595, 866, 855, 10007});
    case 51253: return chooseSingleByteScript(window, 1253, {1253, 28597, 737, 869, 10006});
    case 51256: return chooseSingleByteScript(window, 1256, {1256, 28596, 708, 720, 864});
    default: return entry->plainTextPage;
    }
}

}  // namespace zunvelo::decode
