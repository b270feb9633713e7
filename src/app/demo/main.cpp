// zunvelo-demo: the window with papers taken in at start, for pictures of it (see
// tools/screenshot.sh). Not installed; the shipped window reads no command line.
//   zunvelo-demo [--screenshot PICTURE.png] [FILE...]
// The files are taken in as one drop; once the intake has ended and the preview shows
// the last of them, the picture is saved and the window closes, saving its settings as
// it always does.
#include "app/application.h"
#include "app/main_window.h"
#include "app/preview_panel.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTimer>

namespace {

void startDemo(zunvelo::app::MainWindow& window, const QStringList& files, const QString& picture) {
    // Shown and painted first, so the drop lands on a window as a user sees it.
    QTimer::singleShot(200, &window, [&window, files, picture] {
        auto* preview = window.findChild<zunvelo::app::PreviewPanel*>();
        const auto takePicture = [&window, picture] {
            QTimer::singleShot(300, &window, [&window, picture] {
                window.grab().save(picture, "PNG");
                window.saveAndReject();
            });
        };
        if (!picture.isEmpty()) {
            if (files.isEmpty() || preview == nullptr)
                takePicture();
            else
                QObject::connect(preview, &zunvelo::app::PreviewPanel::shown, &window, takePicture,
                                 Qt::SingleShotConnection);
        }
        if (!files.isEmpty()) window.takeDroppedFiles(files);
    });
}

}  // namespace

int main(int argc, char** argv) {
    zunvelo::app::Application app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The window with files taken in at start."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the window, then close it."),
        QStringLiteral("picture.png"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files to take in."),
                                 QStringLiteral("[file...]"));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    const QString picture = parser.value(screenshot);
    return app.run([&](zunvelo::app::MainWindow& window) { startDemo(window, files, picture); });
}
