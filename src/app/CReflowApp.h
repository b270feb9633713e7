#pragma once
// The application: settings organisation, the window's font, and the main window run
// modally until it closes.

#include <QApplication>

class CReflowApp : public QApplication {
    Q_OBJECT
public:
    CReflowApp(int& argc, char** argv);

    // Returns false: once the main window has closed there is nothing left to run.
    bool InitInstance();
};
