/*
 * Cuts a line from left to right into typed tokens and tells when two tokens count as alike.
 * lineTokens() gives the line to a one-shot Tokenizer, whose tokens() picks a type from the code
 * point at m_pos and moves m_pos past the run. The token's text is the slice in between, so the
 * texts put end to end give the line back. Each branch has to move m_pos, or the loop would never
 * end.
 */
#include "engine/classify/line_tokens.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace zunvelo::engine {

namespace {

constexpr std::u16string_view kKanjiDigits = u"〇一二三四五六七八九十百千";

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isWideDigit(char32_t c) { return c >= U'０' && c <= U'９'; }
bool isKanjiDigit(char32_t c) {
    // The range check comes before the narrowing: U+24E00 cut to 16 bits would be U+4E00, the
    // digit 一.
    return c <= 0xFFFF && kKanjiDigits.find(char16_t(c)) != std::u16string_view::npos;
}
bool isWideRoman(char32_t c) { return c >= 0x2160 && c <= 0x216B; }
bool isCircled(char32_t c) { return c >= 0x2460 && c <= 0x2473; }
bool isAsciiRoman(char32_t c) {
    return std::u16string_view(u"IVXLC").find(char16_t(c)) != std::u16string_view::npos;
}
// Letters of other scripts below U+2E80, such as Greek and Cyrillic, pass too; the full-width Ａ
// (U+FF21) does not.
bool isLatinLetter(char32_t c) { return u_isalpha(UChar32(c)) && c < 0x2E80; }
bool isOtherLetter(char32_t c) {
    return u_isalpha(UChar32(c)) || u_charType(UChar32(c)) == U_OTHER_LETTER;
}

class Tokenizer {
public:
    explicit Tokenizer(std::u16string_view line) : m_line(line) {}

    std::vector<Token> tokens() {
        std::vector<Token> result;
        while (m_pos < m_line.size()) {
            const std::size_t start = m_pos;
            const char32_t c = peek();
            TokenType type = TokenType::Punct;
            int levels = 1;
            if (isAsciiDigit(c)) {
                type = TokenType::Number;
                levels = takeDottedNumber();
            } else if (u_isUWhiteSpace(UChar32(c))) {
                type = TokenType::Space;
                takeWhile([](char32_t d) { return u_isUWhiteSpace(UChar32(d)) != 0; });
            } else if (isWideDigit(c)) {
                type = TokenType::WideNumber;
                takeWhile(isWideDigit);
            } else if (isKanjiDigit(c)) {
                // Tested ahead of the letters, since 一 is a letter as well: 第三章 gives Cjk,
                // KanjiNumber, Cjk.
                type = TokenType::KanjiNumber;
                takeWhile(isKanjiDigit);
            } else if (isWideRoman(c)) {
                type = TokenType::WideRoman;
                takeWhile(isWideRoman);
            } else if (isCircled(c)) {
                type = TokenType::Circled;
                take();
            } else if (isLatinLetter(c)) {
                takeWhile(isLatinLetter);
                // isRomanNumeral() reads the word's end from m_pos, so the run must be taken
                // first.
                type = isRomanNumeral(start) ? TokenType::Roman : TokenType::Word;
            } else if (isOtherLetter(c)) {
                type = TokenType::Cjk;
                takeWhile([](char32_t d) {
                    return isOtherLetter(d) && !isLatinLetter(d) && !isKanjiDigit(d);
                });
            } else {
                take();
            }
            result.push_back({type, std::u16string(m_line.substr(start, m_pos - start)), levels});
        }
        return result;
    }

private:
    // Needs m_pos inside the line, as U16_NEXT reads without a check of its own; it advances a
    // copy.
    char32_t peek() const {
        char32_t c = 0;
        std::size_t at = m_pos;
        U16_NEXT(m_line.data(), at, m_line.size(), c);
        return c;
    }
    void take() { U16_FWD_1(m_line.data(), m_pos, m_line.size()); }
    template <class Test>
    void takeWhile(Test test) {
        while (m_pos < m_line.size() && test(peek())) take();
    }
    // Digits, then ".digits" as often as they come: "2.1.3" is one number of three levels.
    int takeDottedNumber() {
        int levels = 1;
        takeWhile(isAsciiDigit);
        // A dot belongs to the number only with a digit right behind it: "3. Results" leaves the
        // dot as Punct.
        while (m_pos + 1 < m_line.size() && m_line[m_pos] == u'.' &&
               isAsciiDigit(m_line[m_pos + 1])) {
            ++m_pos;
            takeWhile(isAsciiDigit);
            ++levels;
        }
        return levels;
    }
    // "IV." or "II " at a line's start, not the word "I" in running text after other words.
    bool isRomanNumeral(std::size_t start) const {
        const std::u16string_view word = m_line.substr(start, m_pos - start);
        // Leading white space already makes "II." a Word, as does a seventh letter ("XXXVIII.").
        if (word.size() > 6 || start != 0) return false;
        if (!std::all_of(word.begin(), word.end(), [](char16_t c) { return isAsciiRoman(c); }))
            return false;
        return m_pos < m_line.size() && (m_line[m_pos] == u'.' || m_line[m_pos] == u')');
    }

    // Not owned: the line must outlive the tokenizer, while the tokens hold copies.
    std::u16string_view m_line;
    std::size_t m_pos = 0;
};

}  // namespace

bool isNumberType(TokenType type) {
    return type == TokenType::Number || type == TokenType::WideNumber ||
           type == TokenType::KanjiNumber || type == TokenType::Roman ||
           type == TokenType::WideRoman || type == TokenType::Circled;
}

bool isLiteralType(TokenType type) {
    return type == TokenType::Word || type == TokenType::Cjk || type == TokenType::Punct;
}

bool sameToken(const Token& a, const Token& b) {
    if (a.type != b.type) return false;
    // Numbers match whatever their value or levels, so "2" equals "3.1"; so do runs of white
    // space.
    return !isLiteralType(a.type) || a.text == b.text;
}

std::vector<Token> lineTokens(std::u16string_view line) { return Tokenizer(line).tokens(); }

}  // namespace zunvelo::engine
