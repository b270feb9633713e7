#pragma once
// The application: settings organisation, the window's font, and the main window run
// modally until it closes.

#include <QApplication>

#include <functional>

namespace zunvelo::app {

class MainWindow;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Shows the main window until it closes; `prepare` sees it first. Returns the exit
    // code, which is the same after OK and after Cancel.
    int run(const std::function<void(MainWindow&)>& prepare = {});
};

}  // namespace zunvelo::app
