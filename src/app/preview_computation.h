#pragma once
// What the preview shows for one text and one state of the controls: the kind that takes
// each line, and the formatted text, computed the way the next intake would. A plain
// function of its job, so it runs on any thread and tests call it directly.

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"

#include <QString>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace zunvelo::app {

struct PreviewJob {
    // The text, or a file to read it from (with the code page to read it with).
    std::shared_ptr<const std::u16string> text;
    std::filesystem::path file;
    int codePage = 0;
    QString sourceName;  // what the preview says it shows

    // The rules as the intake would compile them: the texts compiled last, then the
    // boxes over them (an empty box keeps its rule).
    PatternTexts compiledTexts;
    PatternTexts boxTexts;
    UseStates uses{};
    OutputMode mode = OutputMode::Normal;
    ReflowOptions reflow;
    OutputEncoding encoding = OutputEncoding::Cp932;
    std::optional<bool> nearestCharacters;  // unset: as the kind of input decides
    quint64 generation = 0;
};

struct PreviewLine {
    std::size_t offset = 0;  // in the source text
    std::size_t length = 0;
    std::optional<ElementKind> kind;  // none: no rule takes it
    bool joinsPrevious = false;       // continues the element of the line above
    bool endsElement = false;         // the last line of its element
};

struct PreviewOutcome {
    quint64 generation = 0;
    QString sourceName;
    std::shared_ptr<const std::u16string> text;  // the source, as read
    std::vector<PreviewLine> lines;
    std::vector<PatternError> patternErrors;  // in the window's row order
    // Exactly what the formatted file would hold, decoded; and the same text without
    // anything replaced, for the clipboard.
    QString fileText;
    QString unicodeText;
    std::vector<qsizetype> unencodable;  // positions in fileText the encoding lost
    std::size_t replaced = 0;            // characters the encoding lost
    QString failure;                     // why there is no result (a failed search, a file)
    bool cancelled = false;
};

PreviewOutcome computePreview(const PreviewJob& job, std::stop_token stop = {});

}  // namespace zunvelo::app
