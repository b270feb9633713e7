#include "engine/classify/rule_proposal.h"

#include "engine/classify/line_tokens.h"
#include "engine/classify/rule_set.h"
#include "engine/classify/search_too_complex.h"
#include "engine/classify/u16_search.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

namespace zunvelo::engine {

namespace {

void appendEscaped(std::u16string& out, std::u16string_view text) {
    constexpr std::u16string_view kSpecial = u"\\^$.|?*+()[]{}";
    for (const char16_t c : text) {
        if (kSpecial.find(c) != std::u16string_view::npos) out += u'\\';
        out += c;
    }
}

// White space that the marked lines all write alike with a character other than the
// plain space (a no-break space, an ideographic space, a tab) tells them from lines that
// look the same with plain spaces, such as the entries of a list of tables.
std::u16string spacePattern(std::span<const Token* const> column, bool betweenWords) {
    const std::u16string& text = column.front()->text;
    const bool alike =
        std::all_of(column.begin(), column.end(), [&](const Token* t) { return t->text == text; });
    if (!alike || text.find(u' ') != std::u16string::npos) return betweenWords ? u" " : u"\\s+";
    std::u16string out;
    for (const char16_t c : text) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\x{%X}", unsigned(c));
        out += std::u16string(hex, hex + std::strlen(hex));
    }
    return out;
}

// The pattern of one token position shared by several lines.
std::u16string tokenPattern(std::span<const Token* const> column, bool spaceAsLiteral) {
    const Token& first = *column.front();
    switch (first.type) {
    case TokenType::Number: {
        // Levels as the marked lines show them: "2.1" and "3.4.1" take every number of
        // two levels or more, but not a chapter's "3".
        int fewest = first.levels;
        int most = first.levels;
        for (const Token* token : column) {
            fewest = std::min(fewest, token->levels);
            most = std::max(most, token->levels);
        }
        std::u16string out = u"[0-9]+";
        if (fewest == most) {
            for (int level = 1; level < most; ++level) out += u"\\.[0-9]+";
        } else if (fewest == 1) {
            out += u"(?:\\.[0-9]+)*";
        } else {
            const std::string atLeast = std::to_string(fewest - 1);
            out += u"(?:\\.[0-9]+){" + std::u16string(atLeast.begin(), atLeast.end()) + u",}";
        }
        return out;
    }
    case TokenType::WideNumber: return u"[０-９]+";
    case TokenType::KanjiNumber: return u"[〇一二三四五六七八九十百千]+";
    case TokenType::Roman: return u"[IVXLC]+";
    case TokenType::WideRoman: return u"[Ⅰ-Ⅻ]+";
    case TokenType::Circled: return u"[①-⑳]";
    case TokenType::Space: return spacePattern(column, spaceAsLiteral);
    default: {
        std::u16string out;
        appendEscaped(out, first.text);
        return out;
    }
    }
}

struct Candidate {
    std::u16string pattern;
    bool bounded = false;  // the line's length is bounded too
    int size = 0;          // tokens matched: of two rules that take the same lines, the
                           // one that says more of their shape serves the next text better
    // For a rule on the lines' start: the tokens it matches, and where in the pattern
    // they end, so that the words that open excluded lines there can be kept out.
    std::size_t prefixTokens = 0;
    std::size_t prefixEnd = 0;
};

struct Scored {
    Candidate candidate;
    std::vector<std::size_t> taken;
    std::vector<std::size_t> takenExcluded;
    std::size_t others = 0;
};

class Proposer {
public:
    Proposer(std::span<const std::u16string_view> lines, std::set<std::size_t> excluded)
        : m_lines(lines), m_excluded(std::move(excluded)) {}

    // The best rule for these marked lines, or none.
    std::optional<Scored> propose(const std::vector<std::size_t>& marked) {
        std::optional<Scored> best;
        for (Candidate& candidate : candidates(marked)) {
            std::optional<Scored> scored = score(std::move(candidate), marked);
            if (scored && !scored->takenExcluded.empty()) scored = keepOut(*scored, marked);
            if (scored && (!best || better(*scored, *best))) best = std::move(scored);
        }
        return best;
    }

    std::optional<Scored> score(Candidate candidate, const std::vector<std::size_t>& marked) {
        std::optional<RuleRegex> regex;
        try {
            regex = compilePattern(candidate.pattern);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        Scored scored{std::move(candidate), {}, {}, 0};
        const std::set<std::size_t> wanted(marked.begin(), marked.end());
        for (std::size_t index = 0; index < m_lines.size(); ++index) {
            if (!takes(*regex, m_lines[index])) continue;
            if (m_excluded.contains(index)) {
                scored.takenExcluded.push_back(index);
                continue;
            }
            scored.taken.push_back(index);
            if (!wanted.contains(index)) ++scored.others;
        }
        const std::size_t takenMarked = scored.taken.size() - scored.others;
        if (takenMarked != wanted.size()) return std::nullopt;
        return scored;
    }

private:
    // A rule on the lines' start that also takes excluded lines, with the words that open
    // those lines after its start kept out ("^[0-9]+\\.\\s+(?!List)"); none when an
    // excluded line has no such word there, or the rule then loses a marked line.
    std::optional<Scored> keepOut(const Scored& scored, const std::vector<std::size_t>& marked) {
        const Candidate& candidate = scored.candidate;
        if (candidate.prefixTokens == 0) return std::nullopt;
        std::set<std::u16string> words;
        for (const std::size_t index : scored.takenExcluded) {
            const std::vector<Token> tokens = lineTokens(m_lines[index]);
            if (tokens.size() <= candidate.prefixTokens) return std::nullopt;
            const Token& next = tokens[candidate.prefixTokens];
            if (!isLiteralType(next.type)) return std::nullopt;
            words.insert(next.text);
        }
        std::u16string lookahead = u"(?!";
        for (const std::u16string& word : words) {
            if (lookahead.size() > 3) lookahead += u'|';
            appendEscaped(lookahead, word);
        }
        Candidate refined = candidate;
        refined.pattern.insert(candidate.prefixEnd, lookahead + u")");
        refined.prefixTokens = 0;
        std::optional<Scored> rescored = score(std::move(refined), marked);
        if (!rescored || !rescored->takenExcluded.empty()) return std::nullopt;
        return rescored;
    }

    static bool better(const Scored& a, const Scored& b) {
        if (a.others != b.others) return a.others < b.others;
        if (a.candidate.bounded != b.candidate.bounded) return !a.candidate.bounded;
        return a.candidate.size > b.candidate.size;
    }

    bool takes(const RuleRegex& regex, std::u16string_view line) {
        try {
            return m_searcher.contains(regex, line);
        } catch (const std::exception&) {
            return false;
        }
    }

    std::vector<Candidate> candidates(const std::vector<std::size_t>& marked) const;

    std::span<const std::u16string_view> m_lines;
    std::set<std::size_t> m_excluded;
    U16Searcher m_searcher;
};

// Whether a literal token at `index` may enter a pattern: a label before any number
// ("Figure", "図", "第"), a short counter right after a number ("章", "節"), or, in a rule
// on the whole line, words that several marked lines share (running heads). Other words
// after a number belong to one heading alone, even where two marked headings share them.
bool literalAdmissible(const std::vector<Token>& tokens, std::size_t index, std::size_t lineCount,
                       bool wholeLine) {
    const Token& token = tokens[index];
    if (!isLiteralType(token.type) || token.type == TokenType::Punct) return true;
    const bool numberBefore = std::any_of(tokens.begin(), tokens.begin() + std::ptrdiff_t(index),
                                          [](const Token& t) { return isNumberType(t.type); });
    if (!numberBefore)
        return lineCount >= 2 || token.type == TokenType::Word || token.text.size() <= 4;
    const bool counter = token.type == TokenType::Cjk && token.text.size() <= 2 && index > 0 &&
                         isNumberType(tokens[index - 1].type);
    return counter || (wholeLine && lineCount >= 2);
}

std::size_t codePoints(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) U16_FWD_1(text.data(), at, text.size());
    return count;
}

bool mostlyCjk(std::u16string_view line) {
    const auto wide =
        std::count_if(line.begin(), line.end(), [](char16_t c) { return c >= 0x2E80; });
    return std::size_t(wide) * 2 >= line.size();
}

// A bound on the rest of a line beyond its shared start or end: room for twice the longest
// marked line's rest, and at least the length of a short heading.
std::u16string lengthBound(std::span<const std::u16string_view> restOf, bool cjk) {
    std::size_t longest = 0;
    for (const std::u16string_view rest : restOf) longest = std::max(longest, codePoints(rest));
    const std::size_t room = std::max<std::size_t>(2 * longest, cjk ? 24 : 48);
    const std::string digits = std::to_string(room);
    return u".{0," + std::u16string(digits.begin(), digits.end()) + u"}";
}

using TokenLines = std::vector<std::vector<Token>>;

// The token `at` of every line, counted from its start or from its end.
std::vector<const Token*> tokenColumn(const TokenLines& tokenised, std::size_t at, bool fromEnd) {
    std::vector<const Token*> tokens;
    tokens.reserve(tokenised.size());
    for (const auto& line : tokenised)
        tokens.push_back(fromEnd ? &line[line.size() - 1 - at] : &line[at]);
    return tokens;
}

bool sharedColumn(const TokenLines& tokenised, std::size_t at, bool fromEnd) {
    const auto tokens = tokenColumn(tokenised, at, fromEnd);
    return std::all_of(tokens.begin(), tokens.end(),
                       [&](const Token* t) { return sameToken(*t, *tokens.front()); });
}

// The whole shape, numbers generalised: running heads, "Abstract", a paper's title. None
// when the lines differ in their count of tokens or in a token that must be the same.
std::optional<Candidate> wholeShape(const TokenLines& tokenised, std::size_t shortest) {
    const bool sameLength = std::all_of(tokenised.begin(), tokenised.end(),
                                        [&](const auto& line) { return line.size() == shortest; });
    if (!sameLength || shortest == 0) return std::nullopt;
    const std::size_t count = tokenised.size();
    std::u16string whole = u"^";
    for (std::size_t at = 0; at < shortest; ++at) {
        if (!sharedColumn(tokenised, at, false) ||
            !literalAdmissible(tokenised.front(), at, count, true))
            return std::nullopt;
        const auto tokens = tokenColumn(tokenised, at, false);
        const bool betweenWords = at > 0 && at + 1 < shortest &&
                                  tokenised.front()[at - 1].type == TokenType::Word &&
                                  tokenised.front()[at + 1].type == TokenType::Word;
        whole += tokenPattern(tokens, betweenWords);
    }
    return Candidate{whole + u"$", false, int(shortest) + 1};
}

std::vector<Candidate> Proposer::candidates(const std::vector<std::size_t>& marked) const {
    TokenLines tokenised;
    tokenised.reserve(marked.size());
    for (const std::size_t index : marked) tokenised.push_back(lineTokens(m_lines[index]));
    const std::size_t count = tokenised.size();
    const bool cjk = mostlyCjk(m_lines[marked.front()]);
    std::vector<Candidate> out;

    const auto column = [&](std::size_t at, bool fromEnd) {
        return tokenColumn(tokenised, at, fromEnd);
    };
    const auto shared = [&](std::size_t at, bool fromEnd) {
        return sharedColumn(tokenised, at, fromEnd);
    };
    std::size_t shortest = tokenised.front().size();
    for (const auto& line : tokenised) shortest = std::min(shortest, line.size());

    // Shared starts, each alone and with a bound on what follows.
    std::u16string prefix = u"^";
    std::vector<std::size_t> prefixUnits(count, 0);
    for (std::size_t at = 0; at < shortest && shared(at, false); ++at) {
        if (!literalAdmissible(tokenised.front(), at, count, false)) break;
        const auto tokens = column(at, false);
        prefix += tokenPattern(tokens, false);
        std::vector<std::u16string_view> rests;
        rests.reserve(count);
        for (std::size_t line = 0; line < count; ++line) {
            prefixUnits[line] += tokens[line]->text.size();
            rests.push_back(m_lines[marked[line]].substr(prefixUnits[line]));
        }
        const int size = int(at) + 1;
        const std::size_t matched = at + 1;
        out.push_back({prefix, false, size, matched, prefix.size()});
        out.push_back(
            {prefix + lengthBound(rests, cjk) + u"$", true, size, matched, prefix.size()});
    }

    // Shared ends: punctuation such as "。" closes paragraphs, a number closes page lines.
    std::u16string suffix = u"$";
    std::vector<std::size_t> suffixUnits(count, 0);
    for (std::size_t at = 0; at < shortest && shared(at, true); ++at) {
        const auto tokens = column(at, true);
        const Token& token = *tokens.front();
        if (isLiteralType(token.type) && token.type != TokenType::Punct && count < 2) break;
        suffix.insert(0, tokenPattern(tokens, false));
        std::vector<std::u16string_view> rests;
        rests.reserve(count);
        for (std::size_t line = 0; line < count; ++line) {
            suffixUnits[line] += tokens[line]->text.size();
            const std::u16string_view text = m_lines[marked[line]];
            rests.push_back(text.substr(0, text.size() - suffixUnits[line]));
        }
        const int size = int(at) + 1;
        out.push_back({suffix, false, size});
        out.push_back({u"^" + lengthBound(rests, cjk) + suffix, true, size});
    }

    if (std::optional<Candidate> whole = wholeShape(tokenised, shortest))
        out.push_back(std::move(*whole));
    return out;
}

// The marked lines alone, each as it stands: what is left when nothing they share is
// specific enough.
Candidate literalLines(std::span<const std::u16string_view> lines,
                       const std::vector<std::size_t>& marked) {
    std::u16string pattern = u"^(?:";
    std::set<std::u16string_view> seen;
    for (const std::size_t index : marked) {
        if (!seen.insert(lines[index]).second) continue;
        if (seen.size() > 1) pattern += u'|';
        appendEscaped(pattern, lines[index]);
    }
    return {pattern + u")$", false, 0};
}

// The first token's type and, for a literal, its text: marked lines of different starts
// ("1. Introduction" and "Appendix A") get rules of their own, joined by "|".
std::u16string startSignature(std::u16string_view line) {
    const std::vector<Token> tokens = lineTokens(line);
    if (tokens.empty()) return {};
    std::u16string signature(1, char16_t(u'A' + int(tokens.front().type)));
    if (isLiteralType(tokens.front().type)) signature += tokens.front().text;
    return signature;
}

// The lines grouped by how they start, each group in the order of its first line.
std::vector<std::vector<std::size_t>> groupsByStart(std::span<const std::u16string_view> lines,
                                                    const std::vector<std::size_t>& wanted) {
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::u16string> signatures;
    for (const std::size_t index : wanted) {
        const std::u16string signature = startSignature(lines[index]);
        const auto found = std::find(signatures.begin(), signatures.end(), signature);
        if (found == signatures.end()) {
            signatures.push_back(signature);
            groups.push_back({index});
        } else {
            groups[std::size_t(found - signatures.begin())].push_back(index);
        }
    }
    return groups;
}

}  // namespace

RuleProposal proposeRule(std::span<const std::u16string_view> lines,
                         std::span<const std::size_t> marked,
                         std::span<const std::size_t> excluded) {
    std::vector<std::size_t> wanted;
    for (const std::size_t index : marked)
        if (index < lines.size() && !lines[index].empty() &&
            std::find(wanted.begin(), wanted.end(), index) == wanted.end())
            wanted.push_back(index);
    std::set<std::size_t> refused;
    for (const std::size_t index : excluded)
        if (index < lines.size()) refused.insert(index);
    if (wanted.empty()) return {};
    for (const std::size_t index : wanted)
        if (refused.contains(index)) return {};
    std::sort(wanted.begin(), wanted.end());

    Proposer proposer(lines, refused);
    if (std::optional<Scored> best = proposer.propose(wanted))
        return {std::move(best->candidate.pattern), std::move(best->taken)};

    // No one rule fits them all: one rule per kind of start, joined.
    const std::vector<std::vector<std::size_t>> groups = groupsByStart(lines, wanted);
    Candidate joined;
    for (const auto& group : groups) {
        std::optional<Scored> best = groups.size() > 1 ? proposer.propose(group) : std::nullopt;
        const Candidate part = best ? best->candidate : literalLines(lines, group);
        joined.pattern += (joined.pattern.empty() ? u"" : u"|") + part.pattern;
    }
    for (Candidate candidate : {joined, literalLines(lines, wanted)})
        if (std::optional<Scored> scored = proposer.score(std::move(candidate), wanted);
            scored && scored->takenExcluded.empty())
            return {std::move(scored->candidate.pattern), std::move(scored->taken)};
    return {};
}

std::vector<std::u16string_view> splitInputLines(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != u'\r' && text[at] != u'\n') continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
        start = at + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace zunvelo::engine
