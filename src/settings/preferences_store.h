#pragma once
// The window's own preferences: whether the preview shows, the output encoding, the two
// ways of joining lines and the window's proportions. They live in a store of their own
// (application "<name>-preferences"), so the saved sections of the rules keep exactly
// the values they always had.

#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"

#include <QByteArray>
#include <QSize>

#include <string>

namespace zunvelo::settings {

struct Preferences {
    bool previewShown = true;
    OutputEncoding encoding = OutputEncoding::Cp932;
    ReflowOptions reflow;
    // For PDFs, whose pages show their paragraphs: both on unless turned off.
    ReflowOptions pdfReflow{true, true};
    QSize windowSize;          // empty: the template's size
    QByteArray splitterState;  // empty: the layout's own split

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

private:
    std::string m_applicationName;
};

}  // namespace zunvelo::settings
