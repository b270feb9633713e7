#pragma once
// A line cut into the pieces a rule proposal generalises: numbers of the schemes headings
// use, runs of white space, words, and single punctuation characters.

#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::engine {

enum class TokenType {
    Number,
    WideNumber,
    KanjiNumber,
    Roman,
    WideRoman,
    Circled,
    Space,
    Word,
    Cjk,
    Punct
};

struct Token {
    TokenType type;
    std::u16string text;
    int levels = 1;  // "2.1.3" has three
};

bool isNumberType(TokenType type);
bool isLiteralType(TokenType type);
// Of one type, and for words and punctuation of the same text.
bool sameToken(const Token& a, const Token& b);

// The tokens of a line, from its start.
std::vector<Token> lineTokens(std::u16string_view line);

}  // namespace zunvelo::engine
