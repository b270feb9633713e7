/*
 * Builds a run's configuration by laying command-line overrides over the saved settings and the
 * preferences. The plain values are settled first, without touching any rule. Override patterns
 * are then tried out apart, and only when they all compile are they laid over the saved texts and
 * compiled into the run. The mode's saved text is also mapped to and from its entry here.
 */
#include "settings/configuration.h"

#include "settings/preferences_store.h"

#include <QString>

namespace zunvelo::settings {
namespace {

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

Configuration Configuration::builtIn() {
    Configuration configuration;
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        const auto index = static_cast<std::size_t>(info.kind);
        configuration.uses[index] = info.defaultUse;
        configuration.patterns[index] = info.defaultPattern;
    }
    return configuration;
}

run::RunConfiguration runConfigurationWithoutRules(const Configuration& saved,
                                                   const Preferences& preferences,
                                                   const RunOverrides& overrides) {
    run::RunConfiguration run;
    run.mode = overrides.mode.value_or(saved.outputMode());
    run.uses = saved.uses;
    // Applied in order, so for a kind switched off and then on again the later entry stands.
    for (const auto& [kind, used] : overrides.uses) run.uses[static_cast<std::size_t>(kind)] = used;
    run.reflow = overrides.reflow.value_or(preferences.reflow);
    run.pdfReflow = overrides.pdfReflow.value_or(preferences.pdfReflow);
    run.encoding = overrides.encoding.value_or(preferences.encoding);
    // Stays unset when neither layer decides, which value_or() could not express; the run then
    // chooses by where the text came from.
    run.nearestCharacters =
        overrides.nearestCharacters ? overrides.nearestCharacters : preferences.nearestCharacters;
    if (overrides.inputLimit) run.inputLimit = *overrides.inputLimit;
    return run;
}

BuiltConfiguration buildRunConfiguration(const Configuration& saved, const Preferences& preferences,
                                         const RunOverrides& overrides) {
    BuiltConfiguration built;
    built.run = runConfigurationWithoutRules(saved, preferences, overrides);
    run::RunConfiguration& run = built.run;

    // Only tries the override patterns out: on a failure the early return leaves run.rules without
    // a compiled pattern.
    engine::RuleSet scratch;
    for (const auto& [kind, pattern] : overrides.rules) {
        built.overrideError = scratch.compileRule(kind, pattern);
        if (built.overrideError) return built;
    }
    engine::PatternTexts patterns = saved.patterns;
    for (const auto& [kind, pattern] : overrides.rules) {
        // Given "a" and then "b" for one kind, "b" stands; given "a" and then an empty text, "a"
        // does.
        if (!pattern.empty()) patterns[static_cast<std::size_t>(kind)] = pattern;
    }
    built.patternErrors = run.rules.compileRules(patterns);
    return built;
}

std::u16string_view modeText(std::optional<engine::OutputMode> mode) {
    return mode ? kModeEntries[static_cast<std::size_t>(*mode)] : std::u16string_view();
}

std::optional<engine::OutputMode> modeFromSavedText(std::u16string_view savedText) {
    const QString saved = toQString(savedText);
    for (std::size_t index = 0; index < kModeEntries.size(); ++index) {
        // The saved text is the prefix, not the entry: 拡張 fails against entry 0 and gives index 1,
        // and a text longer than both entries matches none.
        if (toQString(kModeEntries[index]).startsWith(saved, Qt::CaseInsensitive))
            return static_cast<engine::OutputMode>(index);
    }
    return std::nullopt;
}

}  // namespace zunvelo::settings
