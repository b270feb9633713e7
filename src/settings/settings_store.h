#pragma once
// The saved mode, use flags and patterns. QSettings with organisation "zunvelo" and the
// executable's name as application: the registry on Windows, an INI file elsewhere.
// Every call opens the store, reads or writes, and closes it again; nothing is cached.

#include "settings/configuration.h"

#include <optional>
#include <string>

namespace zunvelo::settings {

inline constexpr char kOrganisation[] = "zunvelo";

class SettingsStore {
public:
    // `applicationName` is the settings' application name ("zunvelo" for the window
    // started as 'zunvelo'); empty means the running executable's name without extension.
    explicit SettingsStore(std::string applicationName = {});

    // Every value at once:
    // - "Mode"/"Selected": the mode whose entry begins with the stored text (default "通常");
    // - "<Kind>"/"Use": used when the stored number is not 0; the kind's default when
    //   missing or not a number;
    // - "<Kind>"/"RegularExpression": the stored text (an empty one included), or the kind's
    //   default pattern when missing.
    Configuration load() const;

    // Writes every value in the window's row order, and the file once.
    void save(const Configuration& configuration) const;

    // Writes the mode alone, as each intake does.
    void saveMode(std::optional<OutputMode> mode) const;

    const std::string& applicationName() const { return m_applicationName; }

private:
    std::string m_applicationName;
};

}  // namespace zunvelo::settings
