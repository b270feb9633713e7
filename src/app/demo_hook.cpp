/*
 * Reads two environment variables and, when either is set, drives the window by timers: files
 * first, then the picture, then the closing.
 */
#include "app/demo_hook.h"

#include "app/main_window.h"

#include <QDir>
#include <QPixmap>
#include <QTimer>

namespace zunvelo::app {

void runDemoHook(MainWindow& dialog) {
    const QString files = qEnvironmentVariable("ZUNVELO_DEMO_FILES");
    const QString picture = qEnvironmentVariable("ZUNVELO_DEMO_SCREENSHOT");
    if (files.isEmpty() && picture.isEmpty())
        return;
    // With the dialog as the timer's context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(200, &dialog, [&dialog, files, picture] {
        if (!files.isEmpty())
            dialog.takeDroppedFiles(files.split(QDir::listSeparator(), Qt::SkipEmptyParts));
        if (picture.isEmpty())
            return;
        QTimer::singleShot(300, &dialog, [&dialog, picture] {
            dialog.grab().save(picture, "PNG");
            dialog.saveAndReject();
        });
    });
}

}  // namespace zunvelo::app
