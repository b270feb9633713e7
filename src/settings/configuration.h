#pragma once
// What the saved settings say a run does: the mode, each kind's use flag and its pattern
// text. The window maps it to and from its controls; the command-line tool applies its
// options to it. buildRunConfiguration() turns it into the configuration a run starts from.

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"
#include "run/run_configuration.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zunvelo::settings {

// The mode box's entries, indexed by OutputMode; each is also the mode's saved text.
inline constexpr std::array<std::u16string_view, 2> kModeEntries{
    u"通常整形（不要な改行を削除する）",
    u"拡張整形（通常整形に加え、文の属性を出力します）",
};

struct Configuration {
    // Empty when the saved text named neither mode: the output is then normal and the
    // mode is saved back as an empty text, as the mode box without a selection does.
    std::optional<engine::OutputMode> mode = engine::OutputMode::Normal;
    engine::UseStates uses{};
    engine::PatternTexts patterns;  // indexed by ElementKind

    engine::OutputMode outputMode() const { return mode.value_or(engine::OutputMode::Normal); }

    // The kinds table's defaults, normal mode.
    static Configuration builtIn();
};

struct Preferences;

// What a command line changes of the saved settings and the preferences; nothing by
// default.
struct RunOverrides {
    std::optional<engine::OutputMode> mode;
    std::vector<std::pair<engine::ElementKind, bool>> uses;             // in command-line order
    std::vector<std::pair<engine::ElementKind, std::u16string>> rules;  // in command-line order
    std::optional<engine::ReflowOptions> reflow;
    std::optional<engine::ReflowOptions> pdfReflow;
    std::optional<engine::OutputEncoding> encoding;
    std::optional<bool> nearestCharacters;
    std::optional<std::size_t> inputLimit;
};

struct BuiltConfiguration {
    run::RunConfiguration run;
    // The saved (or typed) patterns that did not compile: their kinds stay unset.
    std::vector<engine::PatternError> patternErrors;
    // The first override pattern that did not compile; `run` is then not to be used.
    std::optional<engine::PatternError> overrideError;
};

// The one way a run's configuration is made: the saved settings, with the preferences'
// reflow options, output encoding and nearest characters, then the overrides. Every
// override pattern must compile, even one a later one replaces; the last non-empty one of
// a kind stands in for its saved text, and an empty one keeps it, as an empty edit box does.
BuiltConfiguration buildRunConfiguration(const Configuration& saved, const Preferences& preferences,
                                         const RunOverrides& overrides = {});

// The same without compiling a pattern: its rules are unset, for a caller that compiles
// them its own way (the window, through its compiler that keeps what each text gave).
run::RunConfiguration runConfigurationWithoutRules(const Configuration& saved,
                                                   const Preferences& preferences,
                                                   const RunOverrides& overrides = {});

// The saved text of a mode: its entry's full text, empty for none.
std::u16string_view modeText(std::optional<engine::OutputMode> mode);

// The first entry that begins with the saved text, letter case ignored (so "通常", the
// value a fresh store reads, and texts saved by older versions still select one).
std::optional<engine::OutputMode> modeFromSavedText(std::u16string_view savedText);

}  // namespace zunvelo::settings
