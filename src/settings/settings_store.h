#pragma once
// The saved mode, use flags and patterns. QSettings with organisation "zunvelo" and the
// executable's name as application: the registry on Windows, an INI file elsewhere.
// Every call opens the store, reads or writes, and closes it again; nothing is cached.

#include "settings/configuration.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zunvelo::settings {

inline constexpr char kOrganisation[] = "zunvelo";

// Something saved that could not be used, so that the built-in value stands in for it.
struct SettingsProblem {
    enum class Kind {
        NotAFile,    // the store's path holds a pipe, a device or a folder: not read at all
        Unreadable,  // the file could not be read, or not in full: every value is built in
        WrongType,   // one value is not of its type ("Use" not a number, say)
    };
    Kind kind = Kind::Unreadable;
    std::string file;          // the store's file (its registry key on Windows), UTF-8
    std::string value;         // "Section/Use", for WrongType
    std::string builtInValue;  // what stands in for it, UTF-8, for WrongType
    std::string detail;        // why, for Unreadable when the system did not say
};

class SettingsStore {
public:
    // `applicationName` is the settings' application name ("zunvelo" for the window
    // started as 'zunvelo'); empty means the running executable's name without extension.
    explicit SettingsStore(std::string applicationName = {});

    // A rule set kept in an INI file of the user's choosing, in the same form as the
    // saved settings (a lab's shared rules, zunvelo-cli --settings), on every system.
    static SettingsStore atFile(const std::filesystem::path& iniFile);

    // Every value at once:
    // - "Mode"/"Selected": the mode whose entry begins with the stored text (default "通常");
    // - "<Kind>"/"Use": used when the stored number is not 0; the kind's default when
    //   missing or not a number;
    // - "<Kind>"/"RegularExpression": the stored text (an empty one included), or the kind's
    //   default pattern when missing or not text.
    // A store that is no regular file, or cannot be read, gives the built-in configuration;
    // `problems` then says why, as it says which values were of the wrong type.
    Configuration load(std::vector<SettingsProblem>& problems) const;
    Configuration load() const;

    // Writes every value in the window's row order, and the file once; a rule set file
    // holds nothing else afterwards. A store that is no regular file is left as it is:
    // loading said so already. False when nothing or not all was written.
    bool save(const Configuration& configuration) const;

    // Writes the mode alone, as each intake does.
    void saveMode(std::optional<engine::OutputMode> mode) const;

    // Where the values are kept: the INI file, or the registry key on Windows.
    std::string fileName() const;

    const std::string& applicationName() const { return m_applicationName; }

private:
    std::string m_applicationName;
    std::filesystem::path m_file;  // empty: the application's own store
};

}  // namespace zunvelo::settings
