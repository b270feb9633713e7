// Runs the window test classes under one QApplication.
#include "file_intake_test.h"
#include "main_window_test.h"
#include "open_dialog_test.h"

#include "app/japanese_font.h"
#include "window_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(zunvelo::app::chooseJapaneseFont(QApplication::font()));
    const QTemporaryDir settingsOfTheRun;
    zunvelo::app::testing::WindowFixture::s_runSettingsPath = settingsOfTheRun.path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsOfTheRun.path());
    int failures = 0;
    {
        zunvelo::app::testing::MainWindowTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::FileIntakeTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        zunvelo::app::testing::OpenDialogTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
