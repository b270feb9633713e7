#pragma once
// The saved mode, use flags and patterns. QSettings with organisation "zunvelo" and the
// executable's name as application: the registry on Windows, an INI file elsewhere.
// Every call opens, reads or writes one value and closes again; nothing is cached.

#include "engine/element_kind.h"

#include <array>
#include <string>
#include <string_view>

namespace zunvelo::settings {

inline constexpr char kOrganisation[] = "zunvelo";

// The mode box's entries in order; a saved mode text selects the first entry that
// begins with it.
inline constexpr std::array<std::u16string_view, 2> kModeEntries{
    u"通常整形（不要な改行を削除する）",
    u"拡張整形（通常整形に加え、文の属性を出力します）",
};

class SettingsStore {
public:
    // `applicationName` is the settings' application name ("zunvelo" for the window
    // started as 'zunvelo'); empty means the running executable's name without extension.
    explicit SettingsStore(std::string applicationName = {});

    std::u16string readMode() const;  // "Mode"/"Selected", default "通常"
    void writeMode(const std::u16string& text) const;

    // "<Kind>"/"Use": the stored number, or the kind's default when missing or unreadable.
    int readUse(ElementKind kind) const;
    void writeUse(ElementKind kind, int checkState) const;

    // "<Kind>"/"RegularExpression": the stored text (an empty one included), or the
    // kind's default pattern when missing.
    std::u16string readPattern(ElementKind kind) const;
    void writePattern(ElementKind kind, const std::u16string& text) const;

    const std::string& applicationName() const { return m_applicationName; }

private:
    std::string m_applicationName;
};

}  // namespace zunvelo::settings
