/*
 * Tests how example lines become a search pattern. splitInputLines cuts one sample text into
 * lines; each case then gives proposeRule the indexes of lines to match and of lines to keep out,
 * and compares the pattern and the indexes of the lines it takes. The cases share the sample, so
 * each also checks that lines resembling the marked ones stay out. A line inserted into the sample
 * shifts the indexes after it, and the cases must follow.
 */
#include "engine/classify/rule_proposal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunvelo::engine {
namespace {

// A paper's lines: headings of two levels, a list item, captions, running heads, chapters.
const std::u16string kText =
    u"Journal of Studies Vol. 3\n"                                              // 0
    u"A Study of Things\n"                                                      // 1
    u"Abstract\n"                                                               // 2
    u"1. Introduction\n"                                                        // 3
    u"We study things here, and we go on about them.\n"                         // 4
    u"1.1 Background\n"                                                         // 5
    u"Figure 1. The setup of the study\n"                                       // 6
    u"2. Methods\n"                                                             // 7
    u"2.1 Data\n"                                                               // 8
    u"Table 1: Results\n"                                                       // 9
    u"2 Journal of Studies 2004\n"                                              // 10
    u"3 Journal of Studies 2004\n"                                              // 11
    u"2.2 Analysis of the results in detail\n"                                  // 12
    u"これは段落です。\n"                                                       // 13
    u"第1章 序論\n"                                                             // 14
    u"第2章 方法\n"                                                             // 15
    u"\n"                                                                       // 16
    u"1. The first item of a list goes on for a long way, past any heading.\n"  // 17
    u"Figure 2 shows the same setup from the side\n";                           // 18

struct Case {
    const char* what;
    // Zero-based indexes into the split sample, the numbers noted beside its lines.
    std::vector<std::size_t> marked;
    std::vector<std::size_t> excluded;
    std::u16string pattern;
    // Covers the whole sample, not just the marked lines: marking 3 ("1. Introduction") also takes
    // 7 ("2. Methods"), which has the same form.
    std::vector<std::size_t> taken;
};

TEST(ProposeRule, FromMarkedLines) {
    const std::vector<Case> cases{
        {"a numbered heading: the scheme, bounded so that a long list item stays out",
         {3},
         {},
         u"^[0-9]+\\.\\s+.{0,48}$",
         {3, 7}},
        {"a second-level heading: its level and the space after it",
         {5},
         {},
         u"^[0-9]+\\.[0-9]+\\s+",
         {5, 8, 12}},
        {"a caption: its label and number, not a sentence that names the figure",
         {6},
         {},
         u"^Figure\\s+[0-9]+\\.\\s+",
         {6}},
        {"running heads marked twice: their shared words, numbers generalised",
         {10, 11},
         {},
         u"^[0-9]+\\s+Journal of Studies\\s+[0-9]+$",
         {10, 11}},
        {"a chapter: label, number and counter", {14}, {}, u"^第[0-9]+章\\s+", {14, 15}},
        {"a paragraph's end", {13}, {}, u"。$", {13}},
        {"a line with no structure stands for itself", {2}, {}, u"^Abstract$", {2}},
        {"lines of different starts get one rule each",
         {6, 9},
         {},
         u"^Figure\\s+[0-9]+\\.\\s+|^Table\\s+[0-9]+:\\s+",
         {6, 9}},
        {"a line marked as not this kind is kept out by the word that opens it",
         {3},
         {7},
         u"^[0-9]+\\.\\s+(?!Methods).{0,48}$",
         {3}},
        {"one without such a word leaves the marked line alone",
         {5},
         {12, 8},
         u"^[0-9]+\\.[0-9]+\\s+(?!Analysis|Data)",
         {5}},
        {"a line both marked and excluded gives nothing", {3}, {3}, u"", {}},
        {"an empty line gives nothing", {16}, {}, u"", {}},
    };
    const std::vector<std::u16string_view> lines = splitInputLines(kText);
    // The sample ends with a line end, yet gives 19 lines, 0 to 18: the last line end opens no
    // further empty line. A wrong count stops the test here, as the indexes below would point at
    // other lines.
    ASSERT_EQ(lines.size(), 19u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RuleProposal proposal = proposeRule(lines, c.marked, c.excluded);
        // Compares the text of the pattern, so a differently written pattern that takes the same
        // lines still fails.
        EXPECT_EQ(proposal.pattern, c.pattern);
        EXPECT_EQ(proposal.taken, c.taken);
    }
}

TEST(SplitInputLines, EveryLineEndCountsAndEmptyLinesToo) {
    // "\r\n" is one line end, so no empty line appears between a and b, while "\n\n" is two and
    // leaves an empty line after c.
    const std::vector<std::u16string_view> lines = splitInputLines(u"a\r\nb\rc\n\nd\0e");
    EXPECT_EQ(lines, (std::vector<std::u16string_view>{u"a", u"b", u"c", u"", u"d"}));
}

}  // namespace
}  // namespace zunvelo::engine
