#pragma once
// The window's own preferences: whether the preview shows, the output encoding, the two
// ways of joining lines, the window's proportions and the patterns typed but not compiled. They
// live in a store of their own (application "<name>-preferences"), so the saved sections of the
// rules keep exactly the values they always had.

#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"

#include <QByteArray>
#include <QSize>

#include <array>
#include <optional>
#include <string>

namespace zunvelo::settings {

// A pattern the user typed that did not compile when the window closed: its rule kept the
// text before, and the box gets this one back at the next start, with the reason.
struct TypedPattern {
    std::u16string text;  // empty: none
    std::string reason;   // UTF-8, the compiler's description

    friend bool operator==(const TypedPattern&, const TypedPattern&) = default;
};

struct Preferences {
    bool previewShown = true;
    engine::OutputEncoding encoding = engine::OutputEncoding::Cp932;
    engine::ReflowOptions reflow;  // its joinJapaneseSpaces: unset, or false when the entry is off
    // For PDFs, whose pages show their paragraphs: both on unless turned off. The Japanese
    // spaces follow reflow's entry, which is one for all inputs.
    engine::ReflowOptions pdfReflow{true, true};
    // Unset: nearest characters where the input's kind has them on (PDFs, pasted text);
    // false: never.
    std::optional<bool> nearestCharacters;
    QSize windowSize;          // empty: the template's size
    QByteArray splitterState;  // empty: the layout's own split
    std::array<TypedPattern, engine::kElementKindCount> typedPatterns{};  // by ElementKind
    // The window's language: "ja", "en", or empty for the system's.
    std::string language;
    // A ready rule set stands in the boxes, and the user's own rules wait in their store
    // (ownRulesApplicationName) to be brought back.
    bool ownRulesKept = false;

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

class PreferencesStore {
public:
    // `applicationName` is the rules' store's application name; the preferences go to
    // the same organisation under that name with "-preferences" appended.
    explicit PreferencesStore(const std::string& applicationName);

    // Missing or unreadable values take their defaults quietly: a preference is never
    // worth a message box.
    Preferences load() const;
    void save(const Preferences& preferences) const;

    std::string fileName() const;

    // Where the user's own rules wait while a ready rule set is shown: a store of the
    // settings' form under this application name.
    std::string ownRulesApplicationName() const;

private:
    std::string m_rulesApplicationName;
    std::string m_applicationName;
};

}  // namespace zunvelo::settings
