#include "settings/configuration.h"

#include <QString>

namespace zunvelo::settings {
namespace {

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

Configuration Configuration::builtIn() {
    Configuration configuration;
    for (const ElementKindInfo& info : kElementKinds) {
        const auto index = static_cast<std::size_t>(info.kind);
        configuration.uses[index] = info.defaultUse;
        configuration.patterns[index] = info.defaultPattern;
    }
    return configuration;
}

std::u16string_view modeText(std::optional<OutputMode> mode) {
    return mode ? kModeEntries[static_cast<std::size_t>(*mode)] : std::u16string_view();
}

std::optional<OutputMode> modeFromSavedText(std::u16string_view savedText) {
    const QString saved = toQString(savedText);
    for (std::size_t index = 0; index < kModeEntries.size(); ++index) {
        if (toQString(kModeEntries[index]).startsWith(saved, Qt::CaseInsensitive))
            return static_cast<OutputMode>(index);
    }
    return std::nullopt;
}

}  // namespace zunvelo::settings
