// The ready rule sets: each is whole and compiles, and takes the lines of its layout
// without the look-alikes that trip the built-in rules.
#include "settings/rule_preset.h"
#include "engine/classify/rule_set.h"
#include "engine/classify/u16_search.h"
#include "settings/configuration.h"
#include "settings/preferences_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zunvelo::settings {
namespace {

// Goes through whatever rulePresets() offers, so a newly added preset is checked without a change
// here.
TEST(RulePreset, EachIsWholeAndCompiles) {
    std::set<std::string_view> names;
    for (const RulePreset& preset : rulePresets()) {
        SCOPED_TRACE(std::string(preset.name));
        EXPECT_TRUE(names.insert(preset.name).second) << "named twice";
        // Compares addresses: the lookup must give the very element of the list, not a copy of it.
        EXPECT_EQ(findRulePreset(preset.name), &preset);
        std::set<engine::ElementKind> kinds;
        for (const RulePreset::Rule& rule : preset.rules) kinds.insert(rule.kind);
        // This and the next check together demand exactly one rule per kind. The set alone would
        // miss a surplus rule, as a repeated kind counts once in it; the vector's size alone would
        // miss a kind named twice in place of another.
        EXPECT_EQ(kinds.size(), engine::kElementKindCount);
        EXPECT_EQ(preset.rules.size(), engine::kElementKindCount);
        // Building a run compiles the patterns and collects those that fail, so an empty list
        // means that the whole preset compiles.
        const BuiltConfiguration built = buildRunConfiguration(preset.configuration(), {});
        EXPECT_TRUE(built.patternErrors.empty());
    }
    EXPECT_EQ(findRulePreset("no-such-layout"), nullptr);
}

// One line tried against the pattern of one kind in one preset; taken tells whether that pattern
// should find a match in it.
struct TakingCase {
    const char* preset;
    engine::ElementKind kind;
    std::u16string line;
    bool taken;
};

// Carries no state: the tests need only the parameter.
class RulePresetTaking : public testing::TestWithParam<TakingCase> {};

// Looks at a single kind's pattern. The preset's other kinds are not tried, so a case says nothing
// about which kind would win if several took the line.
TEST_P(RulePresetTaking, TakesItsLinesAndNotTheLookAlikes) {
    const TakingCase& c = GetParam();
    const RulePreset* preset = findRulePreset(c.preset);
    // A misspelt preset name in the table stops the case here, before the pointer is used.
    ASSERT_NE(preset, nullptr);
    const Configuration configuration = preset->configuration();
    const auto index = static_cast<std::size_t>(c.kind);
    // A matching pattern would prove little if the preset left its kind switched off.
    ASSERT_TRUE(configuration.uses[index]);
    const engine::RuleRegex regex = engine::compilePattern(configuration.patterns[index]);
    engine::U16Searcher searcher;
    EXPECT_EQ(searcher.contains(regex, c.line), c.taken);
}

using K = engine::ElementKind;
INSTANTIATE_TEST_SUITE_P(
    Lines, RulePresetTaking,
    testing::Values(
        TakingCase{"ja-journal", K::Section, u"1. はじめに", true},
        TakingCase{"ja-journal", K::Section, u"2.1 実験方法", true},
        TakingCase{"ja-journal", K::Section, u"1. に関しては、次のとおりである。", false},
        TakingCase{"ja-journal", K::Section, u"12 情報処理学会論文誌 2024", false},
        TakingCase{"ja-journal", K::Section, u"3 are consistent with earlier reports (Smith",
                   false},
        TakingCase{"ja-journal", K::References, u"[3] 山田太郎: 文書構造の推定", true},
        TakingCase{"ja-journal", K::References, u"19).データは国内の学会誌から", false},
        TakingCase{"ja-journal", K::FigCaption, u"図1 行整形の処理の流れ", true},
        TakingCase{"ja-journal", K::FigCaption, u"図1に示すとおり、", false},
        TakingCase{"ja-thesis", K::Chapter, u"第2章 関連研究", true},
        TakingCase{"ja-thesis", K::Chapter, u"第1章で述べたように", false},
        TakingCase{"ja-thesis", K::Section, u"2.1 関連研究", true},
        TakingCase{"ja-thesis", K::Section, u"1. 手順を示す", false},
        TakingCase{"en-paper", K::Section, u"1 Introduction", true},
        TakingCase{"en-paper", K::Section, u"3.2 Results and Discussion", true},
        TakingCase{"en-paper", K::Section, u"2 of the samples were lost.", false},
        TakingCase{"en-paper", K::Section, u"A. Background", true},
        TakingCase{"en-paper", K::Section, u"A.1 Part One", true},
        TakingCase{"en-paper", K::Section, u"A RESEARCH METHODS", true},
        TakingCase{"en-paper", K::Section, u"A Study of the method", false},
        TakingCase{"en-paper", K::Section, u"X X 1 1 X", false},
        TakingCase{"en-paper", K::Section, u"990 A", false},
        TakingCase{"en-paper", K::Section, u"M. Marx, Deutsches Elektronen-Synchrotron, Germany",
                   false},
        TakingCase{"en-paper", K::References, u"[16] van Oostrum, Piet. The fancyhdr package.",
                   true},
        TakingCase{"en-paper", K::References, u"[11], a multi-volume work as book [22], a", false},
        TakingCase{"en-paper", K::References, u"[26] and [25] and (Case 3) a patent [33]", false},
        TakingCase{"en-paper", K::FigCaption, u"Fig. 2. Overview of the method", true},
        TakingCase{"en-paper", K::FigCaption, u"Figure 3 shows the accuracy", false},
        TakingCase{"en-paper", K::TabCaption, u"Table 2: Results", true},
        TakingCase{"en-paper", K::TabCaption, u"TABLE II", true},
        TakingCase{"en-paper", K::TabCaption, u"Table 2 lists the results", false},
        TakingCase{"arxiv", K::Header, u"arXiv:2101.01234v2 [cs.CL] 4 Jan 2021", true},
        TakingCase{"arxiv", K::References, u"[Vas17] A. Vaswani et al.", true},
        TakingCase{"manual", K::Chapter, u"Chapter\u00a01.\u00a0GNU/Linux tutorials", true},
        TakingCase{"manual", K::Chapter, u"第1章まずは正攻法で始めよう", true},
        TakingCase{"manual", K::Section, u"1.1.\u00a0Console basics", true},
        TakingCase{"manual", K::Section, u"1. Open the lid", false},
        TakingCase{"manual", K::TabCaption, u"    Table\u00a01.1.\u00a0List of packages", true}));

}  // namespace
}  // namespace zunvelo::settings
