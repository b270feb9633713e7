// The one way a run's configuration is made: saved settings, preferences, overrides.
#include "settings/configuration.h"
#include "settings/preferences_store.h"

#include <gtest/gtest.h>

namespace zunvelo::settings {
namespace {

// Index of a kind in the arrays of use flags, in the saved settings and in the run alike.
constexpr std::size_t at(engine::ElementKind kind) { return static_cast<std::size_t>(kind); }

// Without overrides, mode, uses and patterns come from the saved settings, while reflow, encoding
// and nearestCharacters come from the preferences.
TEST(RunConfigurationBuild, TheSavedSettingsAndThePreferencesMakeTheRun) {
    Configuration saved = Configuration::builtIn();
    saved.mode = engine::OutputMode::Extended;
    saved.uses[at(engine::ElementKind::Title)] = true;
    saved.patterns[at(engine::ElementKind::Title)] = u"^Title";
    Preferences preferences;
    preferences.reflow.keepParagraphs = true;
    preferences.encoding = engine::OutputEncoding::Utf8;
    preferences.nearestCharacters = false;

    const BuiltConfiguration built = buildRunConfiguration(saved, preferences);
    EXPECT_EQ(built.run.mode, engine::OutputMode::Extended);
    EXPECT_TRUE(built.run.uses[at(engine::ElementKind::Title)]);
    EXPECT_EQ(built.run.rules.rule(engine::ElementKind::Title).text, u"^Title");
    EXPECT_TRUE(built.run.reflow.keepParagraphs);
    EXPECT_EQ(built.run.encoding, engine::OutputEncoding::Utf8);
    EXPECT_EQ(built.run.nearestCharacters, false);
    EXPECT_TRUE(built.patternErrors.empty());
    EXPECT_FALSE(built.overrideError);

    // No mode saved reads as normal.
    saved.mode.reset();
    // The saved mode is optional, but a run needs one.
    EXPECT_EQ(buildRunConfiguration(saved, preferences).run.mode, engine::OutputMode::Normal);
}

// Saved values and overrides are set against each other, so an ignored override shows. Broken
// patterns are told in two ways: a saved one is listed in patternErrors and the run goes on
// without it, an override's is reported in overrideError.
TEST(RunConfigurationBuild, OverridesWinAndTheirPatternsMustCompile) {
    Configuration saved = Configuration::builtIn();
    // The group is never closed, so the pattern cannot compile.
    saved.patterns[at(engine::ElementKind::Header)] = u"(broken";
    Preferences preferences;
    preferences.reflow.latinWords = true;
    preferences.nearestCharacters = false;
    RunOverrides overrides;
    overrides.mode = engine::OutputMode::Extended;
    overrides.uses = {{engine::ElementKind::Section, false}};
    // Two rules for one kind, applied in order: the empty second one does not clear the first.
    overrides.rules = {{engine::ElementKind::Section, u"^first"},
                       {engine::ElementKind::Section, u""}};
    // Replaces the reflow options as a whole instead of merging them: latinWords, true in the
    // preferences, is false again in the run.
    overrides.reflow = engine::ReflowOptions{};
    overrides.encoding = engine::OutputEncoding::Utf8;
    overrides.nearestCharacters = true;
    overrides.inputLimit = 4096;

    const BuiltConfiguration built = buildRunConfiguration(saved, preferences, overrides);
    EXPECT_EQ(built.run.mode, engine::OutputMode::Extended);
    EXPECT_FALSE(built.run.uses[at(engine::ElementKind::Section)]);
    EXPECT_EQ(built.run.rules.rule(engine::ElementKind::Section).text, u"^first");  // "" keeps it
    EXPECT_FALSE(built.run.reflow.latinWords);
    EXPECT_EQ(built.run.encoding, engine::OutputEncoding::Utf8);
    EXPECT_EQ(built.run.nearestCharacters, true);
    EXPECT_EQ(built.run.inputLimit, 4096u);
    // A saved pattern that does not compile leaves its kind unset and is told.
    ASSERT_EQ(built.patternErrors.size(), 1u);
    EXPECT_EQ(built.patternErrors.front().kind, engine::ElementKind::Header);
    EXPECT_FALSE(built.run.rules.rule(engine::ElementKind::Header).isSet());

    // The other overrides stay in place, and so does the broken saved Header pattern; the error
    // must still name Title, the kind of the override.
    overrides.rules.push_back({engine::ElementKind::Title, u"(also broken"});
    const BuiltConfiguration refused = buildRunConfiguration(saved, preferences, overrides);
    ASSERT_TRUE(refused.overrideError);
    EXPECT_EQ(refused.overrideError->kind, engine::ElementKind::Title);
}

}  // namespace
}  // namespace zunvelo::settings
