#include "engine/output/nearest_characters.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zunvelo::engine {
namespace {

// Punctuation and letters that neither cp932 nor its best-fit mapping holds, and the
// character a Japanese reader takes for them. Sorted by character.
struct StatedNearest {
    char32_t character;
    std::u16string_view nearest;
};
constexpr std::array kStatedTable{
    StatedNearest{0x0110, u"D"},       // Đ
    StatedNearest{0x0111, u"d"},       // đ
    StatedNearest{0x0126, u"H"},       // Ħ
    StatedNearest{0x0127, u"h"},       // ħ
    StatedNearest{0x0131, u"i"},       // dotless ı
    StatedNearest{0x0141, u"L"},       // Ł
    StatedNearest{0x0142, u"l"},       // ł
    StatedNearest{0x0152, u"OE"},      // Œ
    StatedNearest{0x0153, u"oe"},      // œ
    StatedNearest{0x0237, u"j"},       // dotless ȷ
    StatedNearest{0x02C6, u"\uFF3E"},  // modifier circumflex ˆ as ＾
    StatedNearest{0x02C9, u"\uFFE3"},  // modifier macron ˉ as ￣
    StatedNearest{0x02DA, u"\u00B0"},  // ring above ˚ as °
    StatedNearest{0x02DC, u"~"},       // small tilde ˜
    StatedNearest{0x03C2, u"\u03C3"},  // final sigma ς as σ
    StatedNearest{0x2011, u"-"},       // non-breaking hyphen
    StatedNearest{0x2012, u"-"},       // figure dash
    StatedNearest{0x2013, u"-"},       // en dash
    StatedNearest{0x201E, u"\""},      // low double quotation mark „
    StatedNearest{0x2022, u"\u30FB"},  // bullet • as ・
    StatedNearest{0x2023, u"\u30FB"},  // triangular bullet
    StatedNearest{0x2027, u"\u30FB"},  // hyphenation point
    StatedNearest{0x2039, u"\u3008"},  // ‹ as 〈
    StatedNearest{0x203A, u"\u3009"},  // › as 〉
    StatedNearest{0x2043, u"-"},       // hyphen bullet
    StatedNearest{0x2044, u"/"},       // fraction slash
    StatedNearest{0x204E, u"\uFF0A"},  // low asterisk as ＊
    StatedNearest{0x2206, u"\u0394"},  // increment ∆ as Δ
    StatedNearest{0x2217, u"\uFF0A"},  // asterisk operator ∗ as ＊
    StatedNearest{0x2219, u"\u30FB"},  // bullet operator
    StatedNearest{0x2223, u"\uFF5C"},  // divides ∣ as ｜
    StatedNearest{0x2236, u":"},       // ratio ∶
    StatedNearest{0x223C, u"\uFF5E"},  // tilde operator ∼ as ～
    StatedNearest{0x2243, u"\u2252"},  // asymptotically equal ≃ as ≒
    StatedNearest{0x2248, u"\u2252"},  // almost equal ≈ as ≒
    StatedNearest{0x2264, u"\u2266"},  // ≤ as ≦
    StatedNearest{0x2265, u"\u2267"},  // ≥ as ≧
    StatedNearest{0x22C5, u"\u30FB"},  // dot operator
    StatedNearest{0x22C6, u"\uFF0A"},  // star operator ⋆ as ＊
    StatedNearest{0x22EF, u"\u2026"},  // midline ellipsis ⋯ as …
    StatedNearest{0x25AA, u"\u25A0"},  // small black square ▪ as ■
    StatedNearest{0x25AB, u"\u25A1"},  // small white square ▫ as □
    StatedNearest{0x25E6, u"\u25CB"},  // white bullet ◦ as ○
    StatedNearest{0x27E8, u"\u3008"},  // mathematical angle brackets ⟨ ⟩ as 〈 〉
    StatedNearest{0x27E9, u"\u3009"},
    // Long arrows as the short ones cp932 has (it lacks ⇐ and ↔).
    StatedNearest{0x27F5, u"\u2190"},  // ⟵ as ←
    StatedNearest{0x27F6, u"\u2192"},  // ⟶ as →
    StatedNearest{0x27F9, u"\u21D2"},  // ⟹ as ⇒
    StatedNearest{0x27FA, u"\u21D4"},  // ⟺ as ⇔
};
static_assert(std::ranges::is_sorted(kStatedTable, {}, &StatedNearest::character));

const StatedNearest* statedNearest(char32_t c) {
    const auto* found = std::ranges::lower_bound(kStatedTable, c, {}, &StatedNearest::character);
    return found != kStatedTable.end() && found->character == c ? found : nullptr;
}

bool isFormatCharacter(char32_t c) {
    if (c < 0xAD) return false;
    const auto cp = static_cast<UChar32>(c);
    return u_charType(cp) == U_FORMAT_CHAR || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180D);
}

// The blocks whose compatibility forms UTF-8 output takes too: what a font's glyph names
// made of a plain letter, digit or kanji.
bool isLetterCompatibilityBlock(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||    // CJK and Kangxi radicals
           (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
           (c >= 0x2F800 && c <= 0x2FA1F) ||  // and their supplement
           (c >= 0x1D400 && c <= 0x1D7FF) ||  // mathematical letters and digits
           (c >= 0x2100 && c <= 0x214F) ||    // letterlike symbols (ℎ, ℝ)
           (c >= 0xFB00 && c <= 0xFB06);      // Latin ligatures
}

bool isMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

const icu::Normalizer2& normalizer(UNormalization2Mode mode, const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getInstance(nullptr, name, mode, status);
    if (U_FAILURE(status) || instance == nullptr)
        throw std::runtime_error(std::string("normalizer ") + name + ": " + u_errorName(status));
    return *instance;
}
const icu::Normalizer2& nfkc() {
    static const icu::Normalizer2& instance = normalizer(UNORM2_COMPOSE, "nfkc");
    return instance;
}
const icu::Normalizer2& nfc() {
    static const icu::Normalizer2& instance = normalizer(UNORM2_COMPOSE, "nfc");
    return instance;
}

std::u16string toU16(const icu::UnicodeString& text) {
    return {reinterpret_cast<const char16_t*>(text.getBuffer()),
            static_cast<std::size_t>(text.length())};
}

// The compatibility form of `c`, when it is another text made only of letters and digits.
bool lettersOf(char32_t c, std::u16string& result) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString form =
        nfkc().normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
    if (U_FAILURE(status) || form == icu::UnicodeString(static_cast<UChar32>(c))) return false;
    for (int32_t i = 0; i < form.length(); i = form.moveIndex32(i, 1)) {
        if (!u_isalnum(form.char32At(i))) return false;
    }
    result = toU16(form);
    return true;
}

void appendCodePoint(std::u16string& out, char32_t c) {
    if (c <= 0xFFFF) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(static_cast<char16_t>(U16_LEAD(c)));
        out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
}

}  // namespace

NearestRewriter::NearestRewriter(Target target)
    : m_cp932(Cp932Encoder::instance()), m_target(target) {
    nfkc();  // a missing normalizer fails here, not in the middle of a file
    nfc();
}

bool NearestRewriter::writable(std::u16string_view text) const {
    return std::ranges::all_of(text, [&](char16_t unit) {
        return m_cp932.encode(unit) != Cp932Encoder::kUnrepresentable;
    });
}

bool NearestRewriter::needsRule(char32_t c) const {
    if (m_target == Target::Cp932)
        return c > 0xFFFF ||
               m_cp932.encode(static_cast<char16_t>(c)) == Cp932Encoder::kUnrepresentable;
    if (c <= 0xFFFF && m_cp932.holds(static_cast<char16_t>(c))) return false;
    return isFormatCharacter(c) || isLetterCompatibilityBlock(c);
}

bool NearestRewriter::nearestFor(char32_t c, std::u16string& result) const {
    result.clear();
    if (isFormatCharacter(c)) return true;
    const bool toCp932 = m_target == Target::Cp932;
    if (isLetterCompatibilityBlock(c) && lettersOf(c, result) && (!toCp932 || writable(result)))
        return true;
    if (!toCp932) return false;
    if (const StatedNearest* stated = statedNearest(c)) {
        result = stated->nearest;
        if (writable(result)) return true;
    }
    // Any other compatibility form the code page can write: superscripts, spaces of
    // other widths, squared words.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString self(static_cast<UChar32>(c));
    const icu::UnicodeString form = nfkc().normalize(self, status);
    if (U_SUCCESS(status) && form != self && form.length() > 0) {
        result = toU16(form);
        if (writable(result)) return true;
    }
    // A letter with marks: its bare letter.
    icu::UnicodeString decomposed;
    if (nfc().getDecomposition(static_cast<UChar32>(c), decomposed) && decomposed.length() > 0) {
        const UChar32 base = decomposed.char32At(0);
        result.clear();
        appendCodePoint(result, static_cast<char32_t>(base));
        if (u_isalnum(base) && writable(result)) return true;
    }
    result.clear();
    return false;
}

bool NearestRewriter::combineMark(char32_t mark, std::u16string& out) const {
    if (out.empty()) return true;  // nothing to combine with: left out
    std::size_t start = out.size() - 1;
    UChar32 base = out[start];
    if (U16_IS_TRAIL(base) && start > 0 && U16_IS_LEAD(out[start - 1])) {
        --start;
        base = U16_GET_SUPPLEMENTARY(out[start], out[start + 1]);
    }
    const UChar32 composed = nfc().composePair(base, static_cast<UChar32>(mark));
    if (composed > 0 && composed <= 0xFFFF && m_cp932.holds(static_cast<char16_t>(composed))) {
        out.resize(start);
        out.push_back(static_cast<char16_t>(composed));
    }
    return true;
}

bool NearestRewriter::changes(std::u16string_view text) const {
    // Into cp932 any unit it cannot write may have a rule (surrogates among them): one
    // tight loop over the table, the rules asked only for a slice that has one.
    if (m_target == Target::Cp932)
        return std::ranges::any_of(text, [this](char16_t unit) {
            return unit >= 0x80 && m_cp932.encode(unit) == Cp932Encoder::kUnrepresentable;
        });
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) continue;  // ASCII is written as it is
        char32_t c = unit;
        if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            c = U16_GET_SUPPLEMENTARY(unit, text[i + 1]);
        else if (U16_IS_SURROGATE(unit))
            continue;  // a lone surrogate stays what it is
        if (needsRule(c)) return true;
        if (c > 0xFFFF) ++i;
    }
    return false;
}

std::size_t NearestRewriter::rewrite(std::u16string_view text, std::u16string& out,
                                     CharacterTally& tally) const {
    std::size_t changed = 0;
    std::u16string nearest;
    // Whether the last character went to `out` as it was: only then may a mark compose
    // with it, so that what a slice starts with never matters.
    bool keptLast = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        std::size_t length = 1;
        char32_t c = unit;
        if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(unit, text[i + 1]);
            length = 2;
        }
        if (U16_IS_SURROGATE(unit) && length == 1) {
            tally.noteReplaced(unit);
            out.push_back(m_target == Target::Cp932 ? u'?' : u'\uFFFD');
            keptLast = false;
            continue;
        }
        const bool ruled = unit >= 0x80 && needsRule(c);
        if (ruled && m_target == Target::Cp932 && isMark(c) && !isFormatCharacter(c)) {
            // Only the first mark after a character may compose with it (か and ゛ as
            // が); the next ones go.
            if (keptLast) combineMark(c, out);
            keptLast = false;
            ++changed;
        } else if (ruled && nearestFor(c, nearest)) {
            out += nearest;
            keptLast = false;
            ++changed;
        } else {
            out.append(text.substr(i, length));
            keptLast = !isMark(c);
        }
        i += length - 1;
    }
    return changed;
}

std::size_t NearestRewriter::keepMarksWithBase(std::u16string_view text, std::size_t stop,
                                               std::size_t end) {
    // A few marks on one letter are common; beyond that the slice is cut anyway.
    constexpr std::size_t kMostMarks = 4;
    const std::size_t limit = std::min(end, stop + kMostMarks);
    while (stop < limit && (isMark(text[stop]) || U16_IS_TRAIL(text[stop]))) ++stop;
    return stop;
}

}  // namespace zunvelo::engine
