// How the window answers while it formats a large file: a timer asks every 10 ms, and
// the gaps between its ticks (and between paints of a label that each tick changes) tell
// the longest the window went without answering or repainting. Then the same file again,
// cancelled at a quarter, one and two seconds, to time how long Cancel takes to end it.
// Usage: window_responsiveness FILE [PICTURE]   (QT_QPA_PLATFORM=offscreen works); with
// PICTURE, a picture of the window 1.5 s into the first run is saved there.
#include "app/main_window.h"
#include "app/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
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

// Notes the time of each paint.
class PaintClock : public QLabel {
public:
    explicit PaintClock(QWidget* parent, const QElapsedTimer& clock)
        : QLabel(parent), m_clock(clock) {}
    std::vector<qint64> paints;

protected:
    void paintEvent(QPaintEvent* event) override {
        paints.push_back(m_clock.elapsed());
        QLabel::paintEvent(event);
    }

private:
    const QElapsedTimer& m_clock;
};

void printGaps(const char* what, std::vector<qint64> times) {
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    if (gaps.empty()) {
        std::printf("%s: no gaps measured\n", what);
        return;
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("%s: %zu gaps, median %lld ms, 99th percentile %lld ms, longest %lld ms\n", what,
                gaps.size(), static_cast<long long>(gaps[gaps.size() / 2]),
                static_cast<long long>(gaps[gaps.size() * 99 / 100]),
                static_cast<long long>(gaps.back()));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_responsiveness FILE [PICTURE]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QTemporaryDir settings;  // the user's saved rules stay out of it
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    IgnoredMessages messages;

    zunvelo::app::MainWindow window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    auto* paintClock = new PaintClock(&window, clock);
    paintClock->setGeometry(0, 0, 80, 16);
    paintClock->show();

    std::vector<qint64> ticks;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ticks.push_back(clock.elapsed());
        paintClock->setText(QString::number(ticks.size()));
        paintClock->repaint();  // offscreen windows paint on demand only
    });

    if (argc == 3) {
        const QString picture = QString::fromLocal8Bit(argv[2]);
        QTimer::singleShot(1500, &window, [&window, picture] { window.grab().save(picture); });
    }
    // An intake runs in the background; this waits for its end, as a user would.
    const auto takeIn = [&window](const QString& name) {
        QEventLoop untilEnd;
        bool ended = false;
        QObject::connect(&window, &zunvelo::app::MainWindow::intakeFinished, &untilEnd, [&] {
            ended = true;
            untilEnd.quit();
        });
        window.takeDroppedFiles({name});
        if (!ended) untilEnd.exec();
    };
    ticker.start();
    const qint64 start = clock.elapsed();
    takeIn(file);
    const qint64 whole = clock.elapsed() - start;
    ticker.stop();
    const auto printRow = [&window] {
        const QTreeWidgetItem* row =
            window.findChild<QTreeWidget*>(QStringLiteral("resultList"))->topLevelItem(0);
        if (row != nullptr)
            std::printf("mark %s, note %s\n", qPrintable(row->text(1)), qPrintable(row->text(2)));
    };
    printRow();
    std::printf("formatted in %lld ms\n", static_cast<long long>(whole));
    printGaps("timer", ticks);
    printGaps("paint", paintClock->paints);

    // Cancel at several points of the run: how long until the intake has ended.
    for (const int delay : {250, 1000, 2000}) {
        qint64 cancelledAt = 0;
        QTimer::singleShot(delay, [&] {
            cancelledAt = clock.elapsed();
            window.cancelIntake();
        });
        takeIn(file);
        if (cancelledAt > 0)
            std::printf("cancel at %d ms took %lld ms\n", delay,
                        static_cast<long long>(clock.elapsed() - cancelledAt));
        printRow();
    }
    return 0;
}
