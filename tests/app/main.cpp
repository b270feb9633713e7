// Runs the window test classes under one QApplication.
#include "file_intake_test.h"
#include "intake_runner_test.h"
#include "layout_test.h"
#include "main_window_test.h"
#include "open_dialog_test.h"
#include "preview_test.h"
#include "rules_test.h"

#include "app/japanese_font.h"
#include "window_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// "--layout-only" runs the layout's tests alone (at another scale, say); the rest of the
// arguments go to Qt Test as ever.
bool takeLayoutOnly(int& argc, char** argv) {
    // argv[0] is the program's name, so the search begins at 1.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--layout-only") != 0) continue;
        // Closes the gap: "prog --layout-only -v" becomes "prog -v" and argc goes from 3 to 2. The
        // option has to go, as Qt Test stops at options it does not know.
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool layoutOnly = takeLayoutOnly(argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(zunvelo::app::chooseJapaneseFont(QApplication::font()));
    // Lives until main returns, so the folder outlasts the test classes and is removed after them.
    const QTemporaryDir settingsOfTheRun;
    zunvelo::app::testing::WindowFixture::s_runSettingsPath = settingsOfTheRun.path();
    // QSettings objects that already exist keep their path, so this comes before the first test
    // opens a window.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsOfTheRun.path());
    // qExec returns a count of failures. The sum is reduced to 0 or 1 at the end because a shell
    // may see only the low eight bits, where 256 would read as success.
    int failures = 0;
    {
        zunvelo::app::testing::LayoutTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    if (layoutOnly) return failures == 0 ? 0 : 1;
    {
        zunvelo::app::testing::MainWindowTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::FileIntakeTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::IntakeRunnerTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::OpenDialogTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::PreviewTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::RulesTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
