#pragma once
// The window's language: Japanese as designed, English where the system's language is not
// Japanese or where the user chose it in Options. The English texts come from Qt's
// translation of the Japanese ones, built with the program.

#include <string>

class QCoreApplication;

namespace zunvelo::app {

class WindowLanguage {
public:
    // `preference` is "ja", "en" or empty for the system's language. Installs the English
    // translation where it applies; returns whether the window speaks English.
    static bool install(QCoreApplication& application, const std::string& preference);
    // Takes the translation out again (for tests).
    static void uninstall(QCoreApplication& application);

    static bool english() { return s_english; }

private:
    static inline bool s_english = false;
};

}  // namespace zunvelo::app
