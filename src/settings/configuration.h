#pragma once
// What the saved settings say a run does: the mode, each kind's use flag and its pattern
// text. The window maps it to and from its controls; the command-line tool applies its
// options to it. Both compile its patterns with RuleSet::compileRules.

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zunvelo::settings {

// The mode box's entries, indexed by OutputMode; each is also the mode's saved text.
inline constexpr std::array<std::u16string_view, 2> kModeEntries{
    u"通常整形（不要な改行を削除する）",
    u"拡張整形（通常整形に加え、文の属性を出力します）",
};

struct Configuration {
    // Empty when the saved text named neither mode: the output is then normal and the
    // mode is saved back as an empty text, as the mode box without a selection does.
    std::optional<OutputMode> mode = OutputMode::Normal;
    UseStates uses{};
    PatternTexts patterns;  // indexed by ElementKind

    OutputMode outputMode() const { return mode.value_or(OutputMode::Normal); }

    // The kinds table's defaults, normal mode.
    static Configuration builtIn();
};

// The saved text of a mode: its entry's full text, empty for none.
std::u16string_view modeText(std::optional<OutputMode> mode);

// The first entry that begins with the saved text, letter case ignored (so "通常", the
// value a fresh store reads, and texts saved by older versions still select one).
std::optional<OutputMode> modeFromSavedText(std::u16string_view savedText);

}  // namespace zunvelo::settings
