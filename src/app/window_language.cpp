/*
 * Loads the English translation into one shared translator, hands it to Qt or takes it back, and
 * records in a flag whether the window speaks English.
 */
#include "app/window_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace zunvelo::app {
namespace {

// Lives until the program ends, since Qt keeps a pointer to an installed translator, not a copy.
QTranslator& translator() {
    static QTranslator english;
    return english;
}

}  // namespace

bool WindowLanguage::install(QCoreApplication& application, const std::string& preference) {
    const bool wanted = preference == "en" ||
                        (preference.empty() && QLocale::system().language() != QLocale::Japanese);
    if (!wanted) return s_english = false;
    if (!translator().isEmpty() || translator().load(QStringLiteral(":/i18n/zunvelo_en.qm")))
        s_english = application.installTranslator(&translator());
    return s_english;
}

void WindowLanguage::uninstall(QCoreApplication& application) {
    Q_UNUSED(application);
    QCoreApplication::removeTranslator(&translator());
    s_english = false;
}

}  // namespace zunvelo::app
