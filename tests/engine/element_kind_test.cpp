/*
 * Checks the table of element kinds and the patterns it supplies by default. The parameterized
 * test compiles a kind's default pattern and asks whether it is found in a sample line. The
 * remaining tests guard what other code can rely on: table positions equal to enum values, tags
 * only on the leading kinds, each kind once among the window rows, lookup by name, and the boxes
 * checked at the start.
 */
#include "engine/element_kind.h"
#include "engine/classify/rule_set.h"
#include "engine/classify/u16_search.h"
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zunvelo::engine {
namespace {

// Compiles the pattern afresh for each call and searches for it within the line, so a pattern that
// must cover the whole line has to anchor itself.
bool defaultRuleTakes(ElementKind kind, const std::u16string& line) {
    const RuleRegex regex = compilePattern(std::u16string(kindInfo(kind).defaultPattern));
    U16Searcher searcher;
    return searcher.contains(regex, line);
}

struct DefaultPatternCase {
    ElementKind kind;
    std::u16string line;
    bool taken;
};

// GoogleTest finds this overload by argument-dependent lookup. The line is converted to UTF-8
// because a narrow stream cannot print a std::u16string.
void PrintTo(const DefaultPatternCase& c, std::ostream* out) {
    *out << kindInfo(c.kind).name << " " << toUtf8(c.line);
}

class DefaultPatternTest : public ::testing::TestWithParam<DefaultPatternCase> {};

TEST_P(DefaultPatternTest, TakesOnlyTheLinesItDescribes) {
    const DefaultPatternCase& c = GetParam();
    EXPECT_EQ(defaultRuleTakes(c.kind, c.line), c.taken);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, DefaultPatternTest,
    ::testing::Values(
        DefaultPatternCase{ElementKind::Section, u"3. Results", true},
        DefaultPatternCase{ElementKind::Section, u"2.1 Methods", true},
        DefaultPatternCase{ElementKind::Section, u"3.2.1 Data", true},
        DefaultPatternCase{ElementKind::Section, u"2 Methods", false},
        DefaultPatternCase{ElementKind::Section, u"1.Intro", false},
        DefaultPatternCase{ElementKind::Header, u"Vol. 12 No. ", true},
        DefaultPatternCase{ElementKind::Header, u"Vol. 12 No. 3", false},
        DefaultPatternCase{ElementKind::Header, u"12 Journal of Studies 2004", true},
        DefaultPatternCase{ElementKind::Header, u"12 Journal of Studies 20045", false},
        DefaultPatternCase{ElementKind::Header, u"Journal of Studies 2004", false},
        DefaultPatternCase{ElementKind::Footer, u"--12--", true},
        DefaultPatternCase{ElementKind::Footer, u"-- 12", false},
        // The default Paragraph pattern asks for a line feed, which a line never holds.
        DefaultPatternCase{ElementKind::Paragraph, u"終わり。", false}));
// clang-format on

TEST(ElementKindTable, IsInTestOrderWithTagsOnlyForClassifyingKinds) {
    // A kind's enum value doubles as its index into per-kind arrays, so a reordered table would
    // pair kinds with the wrong entries. Classifying kinds must fill the first
    // kClassifyingKindCount places, with three-character tags; the kinds after them have an empty
    // tag.
    for (std::size_t i = 0; i < kElementKindCount; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kElementKinds[i].kind), i);
        EXPECT_EQ(kElementKinds[i].tag.size(), i < kClassifyingKindCount ? 3u : 0u);
    }
    EXPECT_EQ(kElementKinds[kClassifyingKindCount - 1].kind, ElementKind::Paragraph);
}

TEST(ElementKindTable, WindowRowsNameEveryKindOnce) {
    // A kind left out of the row order stays at 0 and a repeated one reaches 2, so both mistakes
    // fail.
    std::array<int, kElementKindCount> seen{};
    for (ElementKind kind : kWindowRowOrder) ++seen[static_cast<std::size_t>(kind)];
    for (int count : seen) EXPECT_EQ(count, 1);
}

TEST(ElementKindTable, FindsKindsByNameIgnoringCase) {
    EXPECT_EQ(findKindByName("FigCaption"), ElementKind::FigCaption);
    EXPECT_EQ(findKindByName("figcaption"), ElementKind::FigCaption);
    EXPECT_EQ(findKindByName("SENTENCE"), ElementKind::Sentence);
    // The whole name has to match: "Figure" shares its first letters with "FigCaption" but finds
    // nothing.
    EXPECT_EQ(findKindByName("Figure"), std::nullopt);
    EXPECT_EQ(findKindByName(""), std::nullopt);
}

// Paragraph starts out checked although its default pattern takes no line, so it has no effect
// until the pattern is changed.
TEST(ElementKindTable, DefaultUseChecksSectionHeaderFooterParagraph) {
    const UseStates uses = defaultUseStates();
    for (const ElementKindInfo& info : kElementKinds) {
        const bool expected =
            info.kind == ElementKind::Section || info.kind == ElementKind::Header ||
            info.kind == ElementKind::Footer || info.kind == ElementKind::Paragraph;
        EXPECT_EQ(uses[static_cast<std::size_t>(info.kind)], expected) << info.name;
    }
}

}  // namespace
}  // namespace zunvelo::engine
