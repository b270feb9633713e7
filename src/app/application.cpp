/*
 * Prepares what the whole program shares, in a fixed order of organisation, font and language, and
 * then blocks in the main window's own event loop.
 */
#include "app/application.h"

#include "app/japanese_font.h"
#include "app/main_window.h"
#include "app/window_language.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"

namespace zunvelo::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // QSettings made without explicit names takes the organisation from here, so it is set before
    // the stores below are built.
    setOrganizationName(QString::fromLatin1(settings::kOrganisation));
    // The template's font is 9 points; its Japanese captions need a font that has them.
    QFont font = chooseJapaneseFont(QApplication::font());
    font.setPointSize(9);
    setFont(font);
    const settings::SettingsStore rules;
    WindowLanguage::install(*this,
                            settings::PreferencesStore(rules.applicationName()).load().language);
}

int Application::run(const std::function<void(MainWindow&)>& prepare) {
    MainWindow window;
    if (prepare) prepare(window);
    window.exec();
    return 0;
}

}  // namespace zunvelo::app
