#include "app/CReflowApp.h"

#include "app/CReflowDlg.h"
#include "app/japanese_font.h"
#include "app/demo_hook.h"
#include "settings/settings_store.h"

CReflowApp::CReflowApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CReflowApp::InitInstance() {
    setOrganizationName(QString::fromLatin1(zunvelo::settings::kOrganisation));
    // The template's font is 9 points; its Japanese captions need a font that has them.
    QFont font = zunvelo::app::chooseJapaneseFont(QApplication::font());
    font.setPointSize(9);
    setFont(font);

    CReflowDlg dialog;
    zunvelo::app::runDemoHook(dialog);
    dialog.exec();  // the program ends the same way after OK and after Cancel
    return false;
}
