#include "cli/run_settings.h"

#include "settings/settings_store.h"

#include <QString>

#include <algorithm>

namespace zunvelo::cli {
namespace {

using settings::kModeEntries;

std::size_t indexOf(ElementKind kind) { return static_cast<std::size_t>(kind); }

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

StartingRules builtInRules() {
    StartingRules start;
    start.modeText = kModeEntries[0];
    for (const ElementKindInfo& info : kElementKinds) {
        start.uses[indexOf(info.kind)] = info.defaultUse;
        start.patterns[indexOf(info.kind)] = info.defaultPattern;
    }
    return start;
}

StartingRules savedRules(const std::string& settingsApplicationName) {
    const settings::SettingsStore store(settingsApplicationName);
    StartingRules start;
    start.modeText = store.readMode();
    for (const ElementKind kind : kWindowRowOrder) {
        start.uses[indexOf(kind)] = store.readUse(kind) != 0;
        start.patterns[indexOf(kind)] = store.readPattern(kind);
    }
    return start;
}

OutputMode modeFromStoredText(const std::u16string& storedText) {
    const QString stored = toQString(storedText);
    for (const std::u16string_view entry : kModeEntries) {
        if (toQString(entry).startsWith(stored, Qt::CaseInsensitive)) return modeFromText(entry);
    }
    return OutputMode::Normal;
}

std::variant<RunSettings, UsageError> buildRunSettings(const StartingRules& start,
                                                       const CliOptions& options) {
    RunSettings settings;
    settings.uses = start.uses;
    settings.mode = options.mode.value_or(modeFromStoredText(start.modeText));
    for (const auto& [kind, used] : options.useOverrides) settings.uses[indexOf(kind)] = used;

    // Every pattern of the command line must compile, even one a later --rule replaces.
    RuleSet scratch;
    for (const auto& [kind, pattern] : options.ruleOverrides) {
        if (const std::optional<PatternError> error = scratch.CompileRule(kind, pattern))
            return UsageError{"--rule " + error->describe()};
    }

    // The last non-empty --rule of a kind stands in for its edit box; an empty one is an
    // empty box and keeps what the box held.
    std::array<std::u16string, kElementKindCount> patterns = start.patterns;
    for (const auto& [kind, pattern] : options.ruleOverrides) {
        if (!pattern.empty()) patterns[indexOf(kind)] = pattern;
    }
    for (const ElementKind kind : kWindowRowOrder) {
        if (const std::optional<PatternError> error =
                settings.rules.CompileRule(kind, patterns[indexOf(kind)]))
            settings.warnings.push_back("saved pattern ignored: " + error->describe());
    }
    return settings;
}

}  // namespace zunvelo::cli
