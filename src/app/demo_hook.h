#pragma once
// A hidden hook for pictures of the window: the window reads no command line, so the
// environment names files to take in at start and where to save a picture of it.
//   ZUNVELO_DEMO_FILES       paths separated by ':', taken in as one drop
//   ZUNVELO_DEMO_SCREENSHOT  PNG to save once the intake has ended; the window then closes

namespace zunvelo::app {

class MainWindow;

void runDemoHook(MainWindow& dialog);

}  // namespace zunvelo::app
