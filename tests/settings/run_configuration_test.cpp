// The one way a run's configuration is made: saved settings, preferences, overrides.
#include "settings/configuration.h"
#include "settings/preferences_store.h"

#include <gtest/gtest.h>

namespace zunvelo::settings {
namespace {

constexpr std::size_t at(ElementKind kind) { return static_cast<std::size_t>(kind); }

TEST(RunConfigurationBuild, TheSavedSettingsAndThePreferencesMakeTheRun) {
    Configuration saved = Configuration::builtIn();
    saved.mode = OutputMode::Extended;
    saved.uses[at(ElementKind::Title)] = true;
    saved.patterns[at(ElementKind::Title)] = u"^Title";
    Preferences preferences;
    preferences.reflow.keepParagraphs = true;
    preferences.encoding = OutputEncoding::Utf8;
    preferences.nearestCharacters = false;

    const BuiltConfiguration built = buildRunConfiguration(saved, preferences);
    EXPECT_EQ(built.run.mode, OutputMode::Extended);
    EXPECT_TRUE(built.run.uses[at(ElementKind::Title)]);
    EXPECT_EQ(built.run.rules.rule(ElementKind::Title).text, u"^Title");
    EXPECT_TRUE(built.run.reflow.keepParagraphs);
    EXPECT_EQ(built.run.encoding, OutputEncoding::Utf8);
    EXPECT_EQ(built.run.nearestCharacters, false);
    EXPECT_TRUE(built.patternErrors.empty());
    EXPECT_FALSE(built.overrideError);

    // No mode saved reads as normal.
    saved.mode.reset();
    EXPECT_EQ(buildRunConfiguration(saved, preferences).run.mode, OutputMode::Normal);
}

TEST(RunConfigurationBuild, OverridesWinAndTheirPatternsMustCompile) {
    Configuration saved = Configuration::builtIn();
    saved.patterns[at(ElementKind::Header)] = u"(broken";
    Preferences preferences;
    preferences.reflow.latinWords = true;
    preferences.nearestCharacters = false;
    RunOverrides overrides;
    overrides.mode = OutputMode::Extended;
    overrides.uses = {{ElementKind::Section, false}};
    overrides.rules = {{ElementKind::Section, u"^first"}, {ElementKind::Section, u""}};
    overrides.reflow = ReflowOptions{};
    overrides.encoding = OutputEncoding::Utf8;
    overrides.nearestCharacters = true;
    overrides.inputLimit = 4096;

    const BuiltConfiguration built = buildRunConfiguration(saved, preferences, overrides);
    EXPECT_EQ(built.run.mode, OutputMode::Extended);
    EXPECT_FALSE(built.run.uses[at(ElementKind::Section)]);
    EXPECT_EQ(built.run.rules.rule(ElementKind::Section).text, u"^first");  // "" keeps it
    EXPECT_FALSE(built.run.reflow.latinWords);
    EXPECT_EQ(built.run.encoding, OutputEncoding::Utf8);
    EXPECT_EQ(built.run.nearestCharacters, true);
    EXPECT_EQ(built.run.inputLimit, 4096u);
    // A saved pattern that does not compile leaves its kind unset and is told.
    ASSERT_EQ(built.patternErrors.size(), 1u);
    EXPECT_EQ(built.patternErrors.front().kind, ElementKind::Header);
    EXPECT_FALSE(built.run.rules.rule(ElementKind::Header).isSet());

    overrides.rules.push_back({ElementKind::Title, u"(also broken"});
    const BuiltConfiguration refused = buildRunConfiguration(saved, preferences, overrides);
    ASSERT_TRUE(refused.overrideError);
    EXPECT_EQ(refused.overrideError->kind, ElementKind::Title);
}

}  // namespace
}  // namespace zunvelo::settings
