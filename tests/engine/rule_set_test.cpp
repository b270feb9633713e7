#include "engine/classify/rule_set.h"
#include "engine/classify/u16_search.h"
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zunvelo::engine {
namespace {

bool takes(const Rule& rule, const std::u16string& line) {
    U16Searcher searcher;
    return searcher.contains(*rule.regex, line);
}

TEST(CompileRule, AllRulesStartUnset) {
    RuleSet rules;
    for (const ElementKindInfo& info : kElementKinds) {
        EXPECT_FALSE(rules.rule(info.kind).isSet());
        EXPECT_TRUE(rules.rule(info.kind).text.empty());
    }
}

TEST(CompileRule, EmptyTextNeverChangesTheRule) {
    RuleSet rules;
    EXPECT_EQ(rules.compileRule(ElementKind::Title, u""), std::nullopt);
    EXPECT_FALSE(rules.rule(ElementKind::Title).isSet());

    ASSERT_EQ(rules.compileRule(ElementKind::Title, u"^Title"), std::nullopt);
    EXPECT_EQ(rules.compileRule(ElementKind::Title, u""), std::nullopt);
    EXPECT_TRUE(rules.rule(ElementKind::Title).isSet());
    EXPECT_EQ(rules.rule(ElementKind::Title).text, u"^Title");
    EXPECT_TRUE(takes(rules.rule(ElementKind::Title), u"Title page"));
}

TEST(CompileRule, NewPatternReplacesPatternAndTextTogether) {
    RuleSet rules;
    ASSERT_EQ(rules.compileRule(ElementKind::Author, u"^by "), std::nullopt);
    ASSERT_EQ(rules.compileRule(ElementKind::Author, u"著者"), std::nullopt);
    const Rule& rule = rules.rule(ElementKind::Author);
    EXPECT_EQ(rule.text, u"著者");
    EXPECT_TRUE(takes(rule, u"著者: 山田"));
    EXPECT_FALSE(takes(rule, u"by Yamada"));
}

TEST(CompileRule, BadPatternKeepsThePreviousRuleAndSaysWhy) {
    RuleSet rules;
    ASSERT_EQ(rules.compileRule(ElementKind::Section, u"^[0-9]+ "), std::nullopt);

    const std::optional<PatternError> error = rules.compileRule(ElementKind::Section, u"^([0-9]+ ");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ElementKind::Section);
    EXPECT_EQ(error->pattern, u"^([0-9]+ ");
    EXPECT_FALSE(error->message.empty());
    EXPECT_GE(error->position, 0);
    const platform::Message described = error->asMessage();
    EXPECT_EQ(described.id, platform::MessageId::PatternInvalidAt);
    EXPECT_EQ(described.kind, "Section");
    EXPECT_EQ(described.other, "^([0-9]+ ");
    EXPECT_EQ(described.detail, error->message);

    EXPECT_EQ(rules.rule(ElementKind::Section).text, u"^[0-9]+ ");
    EXPECT_TRUE(takes(rules.rule(ElementKind::Section), u"12 Results"));
}

TEST(CompileRule, ErrorReadsWellForJapanesePatterns) {
    RuleSet rules;
    // The position counts UTF-16 units, like the edit box; the message does not repeat a
    // garbled copy of the pattern.
    const std::optional<PatternError> error =
        rules.compileRule(ElementKind::Title, u"\U0002000B表(");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->position, 4);
    EXPECT_EQ(error->message.find("HERE"), std::string::npos) << error->message;
    EXPECT_EQ(error->asMessage().other, "\xF0\xA0\x80\x8B\xE8\xA1\xA8(");
}

TEST(CompileRule, TheErrorOfALongPatternQuotesOnlyThePartAroundIt) {
    struct Case {
        const char* what;
        std::u16string pattern;
        std::ptrdiff_t position;
        std::string quoted;
    };
    const std::u16string kanji = u"𠀋表";  // a surrogate pair, then one unit
    const std::vector<Case> cases{
        {"in the middle", std::u16string(20000, u'a') + u")" + std::u16string(20000, u'b'), 20000,
         "\"..." + std::string(40, 'a') + ")" + std::string(39, 'b') + "...\""},
        {"near the start", u"a)" + std::u16string(200, u'b'), 1,
         "\"a)" + std::string(78, 'b') + "...\""},
        {"near the end", std::u16string(200, u'a') + u")", 200,
         "\"..." + std::string(79, 'a') + ")\""},
        // 40 units before the error begin with the pair's low half: the pair is left out.
        {"beside a surrogate pair",
         u"xxx" + kanji + std::u16string(38, u'c') + u")" + std::u16string(100, u'd'), 44,
         "\"...表" + std::string(38, 'c') + ")" + std::string(39, 'd') + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleSet rules;
        const std::optional<PatternError> error = rules.compileRule(ElementKind::Title, c.pattern);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->position, c.position);
        const platform::Message described = error->asMessage();
        EXPECT_EQ(described.place, static_cast<std::size_t>(c.position));
        EXPECT_EQ("\"" + described.other + "\"", c.quoted);
    }
}

TEST(CompileRule, BadFirstPatternLeavesTheRuleUnset) {
    RuleSet rules;
    EXPECT_TRUE(rules.compileRule(ElementKind::Sentence, u"[。").has_value());
    EXPECT_FALSE(rules.rule(ElementKind::Sentence).isSet());
    EXPECT_TRUE(rules.rule(ElementKind::Sentence).text.empty());
}

TEST(CompileRule, APatternCutOffInsideASetIsAnError) {
    for (const char16_t* pattern : {u"図[0-9", u"[0-", u"[a-z-", u"[^", u"["}) {
        RuleSet rules;
        EXPECT_TRUE(rules.compileRule(ElementKind::FigCaption, pattern).has_value())
            << toUtf8(pattern);
        EXPECT_FALSE(rules.rule(ElementKind::FigCaption).isSet()) << toUtf8(pattern);
    }
}

struct MatchCase {
    std::u16string pattern;
    std::u16string line;
    bool matches;
};

// Control characters spelled out, so that test names stay on one printable line.
std::string printable(const std::u16string& text) {
    std::u16string shown;
    for (char16_t unit : text) {
        if (unit < 0x20) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            shown += u"\\x";
            shown += kHex[unit >> 4];
            shown += kHex[unit & 0xF];
        } else {
            shown += unit;
        }
    }
    return toUtf8(shown);
}

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << printable(c.pattern) << " in " << printable(c.line);
}

class PatternMeaningTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternMeaningTest, SearchesTheLine) {
    const MatchCase& c = GetParam();
    RuleSet rules;
    ASSERT_EQ(rules.compileRule(ElementKind::Content, c.pattern), std::nullopt);
    EXPECT_EQ(takes(rules.rule(ElementKind::Content), c.line), c.matches);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternMeaningTest,
    ::testing::Values(
        // Case-sensitive by default.
        MatchCase{u"abstract", u"Abstract", false},
        MatchCase{u"Abstract", u"Abstract", true},
        // Classes follow Unicode: full-width digits, the ideographic space.
        MatchCase{u"^\\d+\\.", u"１２．", false},
        MatchCase{u"^\\d+", u"１２ 序論", true},
        MatchCase{u"^第\\s", u"第\u3000章", true},
        MatchCase{u"\\w", u"漢", true},
        // A character outside the BMP is one character for "."
        MatchCase{u"^.$", u"\U0002000B", true},
        // A lone surrogate is a character of its own rather than an error, in the line
        // and in the pattern; a pair in the pattern is one character.
        MatchCase{u"^a.b$", u"a\xD800" u"b", true},
        MatchCase{u"^a\xD800" u"b$", u"a\xD800" u"b", true},
        MatchCase{u"^\U0002000B$", u"\U0002000B", true},
        // A possessive repeat before a comment (an older parser looped on it forever).
        MatchCase{u"a++(?#c)b", u"xaab", true},
        MatchCase{u"a++(?#c)a", u"xaab", false},
        // "^" and "$" keep their default meaning around a form feed (a PDF page break).
        MatchCase{u"^Page$", u"end\fPage", true},
        MatchCase{u"^end$", u"end\fPage", true},
        // A match anywhere in the line counts.
        MatchCase{u"Fig", u"See Fig. 3", true}));
// clang-format on

}  // namespace
}  // namespace zunvelo::engine
