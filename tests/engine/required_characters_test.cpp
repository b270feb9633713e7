/*
 * Checks requiredCharacters, which derives from a pattern the characters a line must hold before a
 * search for that pattern can succeed. A table pins exact answers; then random patterns are
 * compiled and searched for in random lines, to show that a line lacking those characters holds no
 * match. Only the table catches an answer that demands too little, since the random part searches
 * just the lines that the answer rejects.
 */
#include "engine/required_characters.h"

#include "engine/rule_set.h"
#include "engine/u16_search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace zunvelo {
namespace {

TEST(RequiredCharacters, KnownPatterns) {
    const struct {
        std::u16string pattern;
        // In ascending order of code unit, each character once: "^\\-\\-[0-9]+" gives a single
        // "-". In 図a*b+c?d{0}e{2,}f{1,3} the a, c and d may be absent, which leaves b, e, f and 図.
        std::u16string required;
    } cases[] = {
        // The built-in rules.
        {u"[。．]\\n", u"\n"},
        {u"^\\-\\-[0-9]+", u"-"},
        {u"^([0-9]+\\.)+[0-9]? ", u" ."},
        {u"^(Vol\\. [0-9]+ No\\. |[0-9]+[^0-9]+[0-9]{4})$", u""},
        // Repeats, groups and alternatives.
        {u"図a*b+c?d{0}e{2,}f{1,3}", u"bef図"},
        {u"(?:ab|cb)x", u"bx"},
        {u"(a|)b", u"b"},
        {u"[]x]y", u"y"},
        {u"[^\\]]z", u"z"},
        {u"[[:alpha:]]\\w*?a{99999}漢", u"a漢"},
        {u"\\.\\$\\t\\r", u"\t\r$."},
        // Beyond the analysis: nothing required.
        {u"(?i)abc", u""},
        {u"(?=x)y", u""},
        {u"(a)\\1", u""},
        {u"\\x41", u""},
        {u"\\Qab\\E", u""},
        {u"\\p{L}b", u""},
        {u"a{,2}", u""},
        {u"[a", u""},
        {u"😀x", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requiredCharacters(c.pattern), c.required)
            << "pattern length " << c.pattern.size();
    }
}

// The analysis must never reject a line the library would take: random patterns from
// pieces that mix what it knows with what it gives up on, against random lines.
TEST(RequiredCharacters, NeverRejectsALineTheLibraryTakes) {
    const std::array<std::u16string, 38> pieces = {
        u"a",     u"b",    u"。",    u"-",   u".",           u"\\.", u"\\-", u"\\n",
        u"[ab]",  u"[^a]", u"[]a]",  u"\\d", u"\\w",         u"\\s", u"^",   u"$",
        u"(",     u")",    u"(?:",   u"|",   u"*",           u"+",   u"?",   u"{2}",
        u"{0,1}", u"{1,}", u"*?",    u"++",  u"]",           u"}",   u"{",   u"\\b",
        u"(?=",   u"(?i)", u"\\x61", u"\\1", u"[[:digit:]]", u" "};
    const std::u16string lineAlphabet = u"abAB。-. 1\t";
    // The fixed seed, with % instead of a distribution object, draws the same patterns and lines
    // on each run, so the pattern number in a failure can be found again.
    std::mt19937 random(20261216);
    U16Searcher searcher;
    int compiled = 0;
    int rejected = 0;
    for (int p = 0; p < 4000; ++p) {
        std::u16string pattern;
        const int length = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) pattern += pieces[random() % pieces.size()];
        std::optional<RuleRegex> regex;
        try {
            regex = compilePattern(pattern);
        } catch (const std::exception&) {
            // Pieces joined blindly, such as a lone ")", may not compile. They are skipped before
            // any line is drawn.
            continue;
        }
        ++compiled;
        const std::u16string required = requiredCharacters(pattern);
        for (int l = 0; l < 20; ++l) {
            std::u16string line;
            const int units = static_cast<int>(random() % 8);
            for (int i = 0; i < units; ++i) line += lineAlphabet[random() % lineAlphabet.size()];
            // A line that holds all the required characters may match or not, so it can't show the
            // analysis wrong.
            if (holdsAll(line, required)) continue;
            ++rejected;
            ASSERT_FALSE(searcher.contains(*regex, line))
                << "pattern #" << p << " matched a line without its required characters";
        }
    }
    // The run means something only if both sides were exercised.
    EXPECT_GT(compiled, 1000);
    EXPECT_GT(rejected, 1000);
}

}  // namespace
}  // namespace zunvelo
