#pragma once
// What the preview shows for one text and one state of the controls: each line's fate and
// the formatted text, both from one run made the way the next intake would make it. A
// plain function of its job, so it runs on any thread and tests call it directly.

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/line_fate.h"
#include "engine/output/formatted_output.h"
#include "run/formatting_run.h"
#include "settings/configuration.h"
#include "settings/preferences_store.h"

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
    std::shared_ptr<const run::TextPages> pages;  // of the text, when known
    // Where the text came from: pasted text from fonts, a file's as its reading found.
    run::TextOrigin textOrigin = run::TextOrigin::Fonts;
    std::filesystem::path file;
    int codePage = 0;
    QString sourceName;  // what the preview says it shows

    // The run as the intake would configure it: the controls (with the texts compiled
    // last) and the preferences; then the boxes compiled over the rules (an empty box
    // keeps its rule).
    settings::Configuration configuration = settings::Configuration::builtIn();
    settings::Preferences preferences;
    engine::PatternTexts boxTexts;
    quint64 generation = 0;
};

// One row of the Lines tab: a line of the source that holds text, as the run saw it.
struct PreviewLine {
    std::size_t offset = 0;  // in the source text
    std::size_t length = 0;
    std::optional<engine::ElementKind> kind;  // none: no rule takes it
    engine::FateCause by = engine::FateCause::Empty;
    std::optional<std::size_t> element;  // the line of the result it went into
    bool joinsPrevious = false;          // continues the element of the row above
    bool endsElement = false;            // the last row of its element
};

// The rows for the fates of one run: every line that holds text, and where it joins.
std::vector<PreviewLine> previewLines(const engine::LineFates& fates);

// The records of a formatted text and how they are written. The whole text, as written but
// without anything replaced (CR LF line ends), is made only when asked: on any thread,
// since a long one takes a while.
struct FormattedRecords {
    std::shared_ptr<const engine::ElementList> elements;
    engine::OutputMode mode = engine::OutputMode::Normal;
    engine::NearestCharacters nearest = engine::NearestCharacters::Off;

    QString text() const;
    std::size_t units() const;  // of the texts, about the length of text()
};

struct PreviewOutcome {
    quint64 generation = 0;
    QString sourceName;
    std::shared_ptr<const std::u16string> text;           // the source, as read
    std::shared_ptr<const run::TextPages> pages;          // its pages, for a PDF
    run::TextOrigin textOrigin = run::TextOrigin::Fonts;  // of the text
    std::vector<PreviewLine> lines;
    std::vector<engine::PatternError> patternErrors;  // in the window's row order
    // Exactly what the formatted file would hold, decoded, with LF line ends as the view
    // shows it: its first kMostShownUnits characters only when `shownOnly`.
    QString shownText;
    bool shownOnly = false;
    std::vector<qsizetype> shownLost;  // positions in shownText the encoding lost (the first)
    std::size_t replaced = 0;          // characters the whole file's encoding loses
    FormattedRecords formatted;        // the whole result, for the clipboard
    QString failure;                   // why there is no result (a failed search, a file)
    bool cancelled = false;
};

// The view shows at most this many characters of the result, from its beginning: laying
// out a text takes the interface thread. Marking more lost characters than a screen
// holds only slows the view down.
inline constexpr qsizetype kMostShownUnits = qsizetype{1} << 19;
inline constexpr std::size_t kMostMarks = 5000;

PreviewOutcome computePreview(const PreviewJob& job, const std::stop_token& stop = {});

}  // namespace zunvelo::app
