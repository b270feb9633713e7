// How soon Cancel ends an intake, whatever the file: each file is dropped on the window and
// formatted once to the end, then dropped again and again with the progress row's Cancel
// pressed at a quarter, a half and three quarters of that first run. Printed for each
// point: how long from the press until the intake had ended, and until the window next
// answered a timer, as median, minimum and maximum over the rounds.
// Usage: window_cancel ROUNDS FILE...   (QT_QPA_PLATFORM=offscreen works)
#include "app/main_window.h"
#include "app/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class IgnoredMessages : public zunvelo::app::MessageBox::Catcher {
public:
    void take(const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

struct Spread {
    qint64 median = 0;
    qint64 least = 0;
    qint64 most = 0;
};

Spread spreadOf(std::vector<qint64> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

QString rowOf(zunvelo::app::MainWindow& window) {
    const QTreeWidgetItem* row =
        window.findChild<QTreeWidget*>(QStringLiteral("resultList"))->topLevelItem(0);
    return row == nullptr ? QStringLiteral("no row")
                          : row->text(1) + QStringLiteral(" ") + row->text(2);
}

// One intake of `file`, Cancel pressed `cancelAfter` ms in (never when negative).
struct Intake {
    qint64 whole = 0;      // from the drop to the intake's end
    qint64 ended = -1;     // from the press to the intake's end; -1 if it ended first
    qint64 answered = -1;  // from the press to the window's next answer after the end
};

Intake takeIn(zunvelo::app::MainWindow& window, const QString& file, int cancelAfter) {
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("intakeCancelButton"));
    QElapsedTimer clock;
    QEventLoop untilEnd;
    bool ended = false;
    qint64 pressedAt = -1;
    qint64 endedAt = 0;
    const QMetaObject::Connection onEnd =
        QObject::connect(&window, &zunvelo::app::MainWindow::intakeFinished, &untilEnd, [&] {
            ended = true;
            endedAt = clock.elapsed();
            untilEnd.quit();
        });
    QTimer press;
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (ended) return;
        pressedAt = clock.elapsed();
        cancel->click();  // as the user's click: the button's own signal
    });
    clock.start();
    if (cancelAfter >= 0) press.start(cancelAfter);
    window.takeDroppedFiles({file});
    if (!ended) untilEnd.exec();
    QObject::disconnect(onEnd);
    press.stop();

    Intake intake;
    intake.whole = endedAt;
    if (pressedAt < 0) return intake;
    intake.ended = endedAt - pressedAt;
    // The window answers once its queue reaches a timer set now.
    QEventLoop untilAnswer;
    QTimer::singleShot(0, &untilAnswer, &QEventLoop::quit);
    untilAnswer.exec();
    intake.answered = clock.elapsed() - pressedAt;
    return intake;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || QByteArray(argv[1]).toInt() < 1) {
        std::fprintf(stderr, "usage: window_cancel ROUNDS FILE...\n");
        return 2;
    }
    const int rounds = QByteArray(argv[1]).toInt();
    const QTemporaryDir settings;  // the user's saved rules stay out of it
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    IgnoredMessages messages;
    zunvelo::app::MainWindow window;
    window.show();

    for (int i = 2; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        const QString name = QFileInfo(file).fileName();
        const Intake whole = takeIn(window, file, -1);
        std::printf("%s: formatted to the end in %lld ms: %s\n", qPrintable(name),
                    static_cast<long long>(whole.whole), qPrintable(rowOf(window)));
        for (const int quarters : {1, 2, 3}) {
            const int delay = static_cast<int>(whole.whole * quarters / 4);
            std::vector<qint64> ended;
            std::vector<qint64> answered;
            for (int round = 0; round < rounds; ++round) {
                const Intake intake = takeIn(window, file, delay);
                if (intake.ended < 0) continue;
                ended.push_back(intake.ended);
                answered.push_back(intake.answered);
            }
            if (ended.empty()) {
                std::printf("  cancel at %d ms: the intake had ended before\n", delay);
                continue;
            }
            const Spread end = spreadOf(ended);
            const Spread answer = spreadOf(answered);
            std::printf("  cancel at %d ms (%zu rounds): ended after %lld ms (%lld..%lld), "
                        "answering after %lld ms (%lld..%lld): %s\n",
                        delay, ended.size(), static_cast<long long>(end.median),
                        static_cast<long long>(end.least), static_cast<long long>(end.most),
                        static_cast<long long>(answer.median), static_cast<long long>(answer.least),
                        static_cast<long long>(answer.most), qPrintable(rowOf(window)));
        }
    }
    return 0;
}
