#include "engine/classify/pattern_facts.h"

#include "engine/classify/line_taking.h"
#include "engine/classify/rule_set.h"
#include "engine/classify/u16_search.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

namespace zunvelo::engine {
namespace {

bool holdsAll(std::u16string_view subject, std::u16string_view required) {
    for (const char16_t c : required) {
        if (subject.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}

TEST(PatternFacts, KnownPatterns) {
    const struct {
        std::u16string pattern;
        std::u16string required;
        bool startsAtLineStart;
    } cases[] = {
        // The built-in rules.
        {u"[。．]\\n", u"\n", false},
        {u"^\\-\\-[0-9]+", u"-", true},
        {u"^([0-9]+\\.)+[0-9]? ", u" .", true},
        {u"^(Vol\\. [0-9]+ No\\. |[0-9]+[^0-9]+[0-9]{4})$", u"", true},
        // Repeats, groups and alternatives.
        {u"図a*b+c?d{0}e{2,}f{1,3}", u"bef図", false},
        {u"(?:ab|cb)x", u"bx", false},
        {u"(a|)b", u"b", false},
        {u"[]x]y", u"y", false},
        {u"[^\\]]z", u"z", false},
        {u"[[:alpha:]]\\w*?a{99999}漢", u"a漢", false},
        {u"\\.\\$\\t\\r", u"\t\r$.", false},
        {u"(?:^a|^b)c", u"c", true},
        {u"^a|b", u"", false},
        {u"^?a", u"a", false},
        {u"(^a)+", u"a", false},
        {u"a^", u"a", false},
        // Beyond the analysis: no facts.
        {u"(?i)abc", u"", false},
        {u"(?=x)y", u"", false},
        {u"(a)\\1", u"", false},
        {u"\\x41", u"", false},
        {u"\\Qab\\E", u"", false},
        {u"\\p{L}b", u"", false},
        {u"^a{,2}", u"", false},
        {u"[a", u"", false},
        {u"😀x", u"", false},
    };
    for (const auto& c : cases) {
        const PatternFacts facts = patternFacts(c.pattern);
        EXPECT_EQ(facts.required, c.required) << "pattern length " << c.pattern.size();
        EXPECT_EQ(facts.startsAtLineStart, c.startsAtLineStart)
            << "pattern length " << c.pattern.size();
    }
}

// The units a match can start with, in order; nullopt when the facts leave it open.
std::optional<std::u16string> firstUnitsOf(std::u16string_view pattern) {
    const PatternFacts facts = patternFacts(pattern);
    if (facts.firstUnits.empty()) return std::nullopt;
    std::u16string units;
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (facts.firstUnits[unit]) units += static_cast<char16_t>(unit);
    }
    return units;
}

TEST(PatternFacts, FirstUnits) {
    const struct {
        std::u16string pattern;
        std::optional<std::u16string> first;
    } cases[] = {
        // The built-in rules.
        {u"^(Vol\\. [0-9]+ No\\. |[0-9]+[^0-9]+[0-9]{4})$", u"0123456789V"},
        {u"^([0-9]+\\.)+[0-9]? ", u"0123456789"},
        {u"^\\-\\-[0-9]+", u"-"},
        {u"[。．]\\n", u"。．"},
        // What may be absent lets what follows start the match; assertions take no unit.
        {u"a*b", u"ab"},
        {u"(a|)b", u"ab"},
        {u"a{0}b", u"ab"},
        {u"\\b^$x", u"x"},
        {u"(?:図|Fig)[0-9]", u"F図"},
        {u"[]a]", u"]a"},
        {u"[a-c-]x", u"-abc"},
        {u"[ぁ-ぃ]", u"ぁあぃ"},
        // Any character, or none at all: the facts leave it open.
        {u"a?", std::nullopt},
        {u"^$", std::nullopt},
        {u"a|", std::nullopt},
        {u"[^a]b", std::nullopt},
        {u"[[:alpha:]]", std::nullopt},
        {u"[a\\d]", std::nullopt},
        {u"x|\\w", std::nullopt},
        {u".", std::nullopt},
        {u"(?i)a", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstUnitsOf(c.pattern), c.first) << "pattern length " << c.pattern.size();
    }
}

// The facts must never change a verdict of the library: random patterns from pieces that
// mix what the analysis knows with what it gives up on, against random lines. A line
// without a required character must not match, and a search tried only at the start must
// say what a full search says.
TEST(PatternFacts, NeverChangeTheLibrarysVerdict) {
    const std::array<std::u16string, 41> pieces = {
        u"a",      u"b",       u"。",  u"-",   u".",          u"\\.", u"\\-",   u"\\n",   u"[ab]",
        u"[^a]",   u"[]a]",    u"\\d", u"\\w", u"\\s",        u"^",   u"$",     u"(",     u")",
        u"(?:",    u"|",       u"*",   u"+",   u"?",          u"{2}", u"{0,1}", u"{1,}",  u"*?",
        u"++",     u"]",       u"}",   u"{",   u"\\b",        u"(?=", u"(?i)",  u"\\x61", u"\\1",
        u"[-a-b]", u"[。-あ]", u" ",   u"^^",  u"[[:digit:]]"};
    // Form feed and U+2028 are line separators to the library; U+1000A is one too, to the
    // library's search over code points.
    const std::u16string lineAlphabet = u"abAB。-. 1\t\f\u2028\U0001000A";
    std::mt19937 random(20261216);
    U16Searcher searcher;
    int compiled = 0;
    int rejected = 0;
    int triedAtStart = 0;
    int cannotStart = 0;
    for (int p = 0; p < 6000; ++p) {
        std::u16string pattern;
        const int length = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) pattern += pieces[random() % pieces.size()];
        std::optional<RuleRegex> regex;
        try {
            regex = compilePattern(pattern);
        } catch (const std::exception&) {
            continue;
        }
        ++compiled;
        const PatternFacts facts = patternFacts(pattern);
        RuleSet rules;
        ASSERT_FALSE(rules.compileRule(ElementKind::Header, pattern));
        UseStates uses{};
        uses[static_cast<std::size_t>(ElementKind::Header)] = true;
        for (int l = 0; l < 20; ++l) {
            std::u16string line;
            const int units = static_cast<int>(random() % 8);
            for (int i = 0; i < units; ++i) line += lineAlphabet[random() % lineAlphabet.size()];
            const bool matches = searcher.contains(*regex, line);
            if (!holdsAll(line, facts.required)) {
                ++rejected;
                ASSERT_FALSE(matches)
                    << "pattern #" << p << " matched without a required character";
            }
            if (!facts.mayStartIn(line, false)) {
                ++cannotStart;
                ASSERT_FALSE(matches) << "pattern #" << p << " matched what cannot start it";
            }
            std::size_t searching = 0;
            const bool taken = kindTakingLine(rules, uses, searcher, line, searching) != kNoKind;
            ASSERT_EQ(taken, matches) << "pattern #" << p << " taking a line";
            const SubjectShape shape = subjectShape(line);
            if (facts.startsAtLineStart && !shape.hasLineSeparators) {
                ++triedAtStart;
                ASSERT_EQ(searcher.contains(*regex, line, shape.hasPairs, true), matches)
                    << "pattern #" << p << " tried only at the start";
            }
        }
    }
    // The run means something only if every side was exercised.
    EXPECT_GT(compiled, 1000);
    EXPECT_GT(rejected, 1000);
    EXPECT_GT(triedAtStart, 1000);
    EXPECT_GT(cannotStart, 1000);
}

}  // namespace
}  // namespace zunvelo::engine
