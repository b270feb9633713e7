// How long the window's interface thread stands still while the preview works on a large
// text: a paste of about 10 MB (UTF-8) of paper-like text, then an edit of a pattern. A
// timer ticks every 5 ms on the interface thread; the longest gap between two ticks is
// the longest time the window could not repaint or answer. Offscreen, settings in a
// throw-away folder.
//   preview_bench [rounds]
#include "app/main_window.h"
#include "app/preview_panel.h"
#include "paper_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Measure {
    double resultMs = 0;
    double longestStallMs = 0;
};

// Runs the event loop until `done` holds, ticking meanwhile.
Measure measure(const std::function<void()>& start, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    ticker.start();
    lastTick = clock.nsecsElapsed();
    start();  // the stall of the action itself counts too
    longest = std::max(longest, clock.nsecsElapsed() - lastTick);
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return {static_cast<double>(clock.nsecsElapsed()) / 1e6, static_cast<double>(longest) / 1e6};
}

void report(const char* what, std::vector<Measure> runs) {
    const auto show = [&](const char* name, double Measure::*field) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const Measure& run : runs) values.push_back(run.*field);
        std::sort(values.begin(), values.end());
        std::printf("%-26s %-18s min %8.1f ms  median %8.1f ms  max %8.1f ms\n", what, name,
                    values.front(), values[values.size() / 2], values.back());
    };
    show("result after", &Measure::resultMs);
    show("longest stall", &Measure::longestStallMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QApplication app(argc, argv);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    // About 10 MB as UTF-8: the Japanese running text takes three bytes a character.
    const std::u16string generated = zunvelo::bench::generatePaperText(7u << 20);
    const QString text = QString::fromStdU16String(generated);
    std::printf("text: %.1f MB UTF-8, %lld lines\n",
                static_cast<double>(text.toUtf8().size()) / 1e6,
                static_cast<long long>(text.count(u'\n')));

    std::vector<Measure> pastes;
    std::vector<Measure> edits;
    for (int round = 0; round < rounds; ++round) {
        zunvelo::app::MainWindow window;
        window.show();
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("resultList"));
        auto* preview = window.findChild<zunvelo::app::PreviewPanel*>();
        auto* paste = window.findChild<QAction*>(QStringLiteral("pasteAndFormatAction"));
        QGuiApplication::clipboard()->setText(text);
        pastes.push_back(measure([&] { paste->trigger(); },
                                 [&] {
                                     return list->topLevelItemCount() == 1 &&
                                            !list->topLevelItem(0)->text(1).isEmpty();
                                 }));

        bool shown = false;
        const auto connection = QObject::connect(preview, &zunvelo::app::PreviewPanel::shown,
                                                 [&shown] { shown = true; });
        auto* chapter = window.findChild<QLineEdit*>(QStringLiteral("chapterEdit"));
        edits.push_back(measure([&] { chapter->setText(QStringLiteral("^[0-9]+\\. ")); },
                                [&] { return shown; }));
        QObject::disconnect(connection);
    }
    report("paste and format", pastes);
    report("edit of a pattern", edits);
    return 0;
}
