// The rules a batch runs with: saved or built-in, then the command line's overrides.
#include "cli/run_settings.h"

#include <gtest/gtest.h>

namespace zunvelo::cli {
namespace {

// The uses and patterns of a configuration are indexed by the numeric value of the kind, so the
// tests reach an entry through this same cast.
std::size_t at(engine::ElementKind kind) { return static_cast<std::size_t>(kind); }

using settings::Configuration;

TEST(RunSettings, TheConfigurationsModeHoldsUnlessTheCommandLineNamesOne) {
    Configuration start = Configuration::builtIn();
    start.mode = engine::OutputMode::Extended;
    // std::get throws when the build returned a UsageError, so an unexpected error fails the test
    // here instead of being compared.
    EXPECT_EQ(std::get<RunSettings>(buildRunSettings(start, CliOptions{})).configuration.mode,
              engine::OutputMode::Extended);
    start.mode = std::nullopt;  // a saved text that named neither entry
    EXPECT_EQ(std::get<RunSettings>(buildRunSettings(start, CliOptions{})).configuration.mode,
              engine::OutputMode::Normal);
    // start.mode is still empty at this point, so Extended can come only from the options.
    CliOptions options;
    options.mode = engine::OutputMode::Extended;
    EXPECT_EQ(std::get<RunSettings>(buildRunSettings(start, options)).configuration.mode,
              engine::OutputMode::Extended);
}

TEST(RunSettings, OverridesApplyInOrderAndAnEmptyRuleKeepsThePattern) {
    CliOptions options;
    options.mode = engine::OutputMode::Extended;
    options.useOverrides = {{engine::ElementKind::Title, true},
                            {engine::ElementKind::Section, false}};
    // The later Title rule wins over the earlier one. The empty Section rule does not clear the
    // pattern: the default one is still there afterwards, although Section itself is switched off
    // above.
    options.ruleOverrides = {{engine::ElementKind::Title, u"^first"},
                             {engine::ElementKind::Title, u"^second"},
                             {engine::ElementKind::Section, u""}};
    const auto built = buildRunSettings(Configuration::builtIn(), options);
    ASSERT_TRUE(std::holds_alternative<RunSettings>(built));
    // A reference into built, which must stay alive as long as settings is read.
    const RunSettings& settings = std::get<RunSettings>(built);
    EXPECT_EQ(settings.configuration.mode, engine::OutputMode::Extended);
    EXPECT_TRUE(settings.configuration.uses[at(engine::ElementKind::Title)]);
    EXPECT_FALSE(settings.configuration.uses[at(engine::ElementKind::Section)]);
    EXPECT_EQ(settings.configuration.rules.rule(engine::ElementKind::Title).text, u"^second");
    EXPECT_EQ(settings.configuration.rules.rule(engine::ElementKind::Section).text,
              kindInfo(engine::ElementKind::Section).defaultPattern);
    // No override names Content, so this shows that the overrides for other kinds leave its unset
    // rule alone.
    EXPECT_FALSE(settings.configuration.rules.rule(engine::ElementKind::Content).isSet());
}

TEST(RunSettings, AnInvalidCommandLinePatternIsAUsageErrorWithItsPosition) {
    CliOptions options;
    // Even one that a later --rule of the same kind would replace.
    options.ruleOverrides = {{engine::ElementKind::Footer, u"a(b"},
                             {engine::ElementKind::Footer, u"ok"}};
    // Each pattern is checked, not just the last one per kind: "a(b" has an unclosed group and
    // fails the build although "ok" follows for the same Footer.
    const auto built = buildRunSettings(Configuration::builtIn(), options);
    ASSERT_TRUE(std::holds_alternative<UsageError>(built));
    const std::string& message = std::get<UsageError>(built).message;
    EXPECT_NE(message.find("Footer"), std::string::npos) << message;
    EXPECT_NE(message.find("position"), std::string::npos) << message;
}

TEST(RunSettings, AnInvalidSavedPatternLeavesItsKindUnsetWithAWarning) {
    Configuration start = Configuration::builtIn();
    // An unclosed set cannot compile. Unlike a bad pattern from the command line, a saved one does
    // not stop the batch: the kind loses its rule and the build still yields RunSettings.
    start.patterns[at(engine::ElementKind::Header)] = u"[";
    const auto built = buildRunSettings(start, CliOptions{});
    ASSERT_TRUE(std::holds_alternative<RunSettings>(built));
    const RunSettings& settings = std::get<RunSettings>(built);
    EXPECT_FALSE(settings.configuration.rules.rule(engine::ElementKind::Header).isSet());
    // Asserted, not just expected, because the next line indexes the first warning. Exactly one
    // also means that the remaining built-in patterns raise none.
    ASSERT_EQ(settings.warnings.size(), 1u);
    EXPECT_NE(settings.warnings[0].find("Header"), std::string::npos);
}

}  // namespace
}  // namespace zunvelo::cli
