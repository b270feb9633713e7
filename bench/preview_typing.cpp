// Whether the preview keeps up with typing. About 10 MB (UTF-8) of paper-like text is
// pasted into the window (offscreen), then a pattern is typed into the Section box a key
// every 100 ms, in bursts with a pause of 300 ms after each. Printed: for each pause,
// how long after its last key the result for the pattern as it then stood was shown;
// the results shown while keys still came; and the longest time the interface thread
// could not answer (the longest gap between ticks of a 5 ms timer) while typing.
//   preview_typing [rounds]
// With --memory FILE, the window takes FILE in as a dropped file instead, waits until the
// preview shows it, and prints the process's peak resident memory against the file's size.
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/preview_panel.h"
#include "paper_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using zunvelo::app::MainWindow;
using zunvelo::app::PreviewPanel;

// What a user types: each burst's keys (a backspace as '\b'), a pause after each.
const std::vector<QString> kBursts = {
    QStringLiteral("^[0-9]+"),      QStringLiteral("\\.[0-9]+"), QStringLiteral(" [A-Z]"),
    QStringLiteral("\b\b\b\b\b\b"), QStringLiteral("\\S"),       QStringLiteral("\b\b"),
    QStringLiteral("[^。]{1,40}$"), QStringLiteral("\b\b\b\b"),  QStringLiteral("30}$"),
};
constexpr int kKeyMs = 100;
constexpr int kPauseMs = 300;
// A pause whose result has not come by then counts as missed; the next burst waits.
constexpr int kLongestWaitMs = 3000;

class IgnoredMessages : public zunvelo::app::MessageBox::Catcher {
public:
    void take(const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

struct Spread {
    std::vector<double> values;
    void print(const char* what) {
        if (values.empty()) {
            std::printf("%-34s none\n", what);
            return;
        }
        std::sort(values.begin(), values.end());
        std::printf("%-34s min %7.1f  median %7.1f  max %7.1f ms  (%zu)\n", what, values.front(),
                    values[values.size() / 2], values.back(), values.size());
    }
};

// Runs the event loop for `ms` milliseconds, or until `done` holds.
template <typename Done>
void runFor(int ms, const Done& done) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
}

void waitForPaste(MainWindow& window) {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("resultList"));
    runFor(60000, [list] {
        return list->topLevelItemCount() == 1 && !list->topLevelItem(0)->text(1).isEmpty();
    });
}

struct Typing {
    Spread latency;   // last key of a burst to its result
    Spread stalls;    // the longest gap of the timer, per round
    Spread tickGaps;  // every gap above 20 ms, over all rounds
    int pauses = 0;
    int inTime = 0;  // pauses whose result came within the pause
    int shownWhileTyping = 0;
};

// Types one key into the box; returns when the next key is due.
void typeKey(QLineEdit& edit, QChar key, QString& expected) {
    if (key == u'\b') {
        QTest::keyClick(&edit, Qt::Key_Backspace);
        expected.chop(1);
    } else {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(key), Qt::NoModifier);
        expected.append(key);
    }
    runFor(kKeyMs, [] { return false; });
}

// The bursts typed into the Section box, with the timer ticking meanwhile.
void typeBursts(PreviewPanel& preview, QLineEdit& edit, Typing& typing) {
    QElapsedTimer clock;
    clock.start();
    qint64 shownAt = -1;
    const auto connection =
        QObject::connect(&preview, &PreviewPanel::shown, [&] { shownAt = clock.elapsed(); });
    qint64 lastTick = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = clock.nsecsElapsed() - lastTick;
        longest = std::max(longest, gap);
        if (gap > 20'000'000) typing.tickGaps.values.push_back(static_cast<double>(gap) / 1e6);
        lastTick += gap;
    });
    ticker.start();
    QString expected;
    for (const QString& burst : kBursts) {
        qint64 keyAt = 0;
        for (const QChar key : burst) {
            shownAt = -1;
            keyAt = clock.elapsed();
            typeKey(edit, key, expected);
            if (shownAt >= 0) ++typing.shownWhileTyping;
        }
        // The pause: the result for the box as it now stands.
        runFor(kLongestWaitMs - kKeyMs, [&] { return shownAt >= 0; });
        ++typing.pauses;
        if (shownAt < 0) continue;
        typing.latency.values.push_back(static_cast<double>(shownAt - keyAt));
        if (shownAt - keyAt <= kPauseMs) ++typing.inTime;
        const qint64 left = kPauseMs - (clock.elapsed() - keyAt);
        runFor(static_cast<int>(std::max<qint64>(0, left)), [] { return false; });
    }
    ticker.stop();
    QObject::disconnect(connection);
    typing.stalls.values.push_back(static_cast<double>(longest) / 1e6);
    if (edit.text() != expected)
        std::fprintf(stderr, "typed text differs: %s\n", qPrintable(edit.text()));
}

int typing(int rounds) {
    const std::u16string generated = zunvelo::bench::generatePaperText(7u << 20);
    const QString text = QString::fromStdU16String(generated);
    std::printf("text: %.1f MB UTF-8, %lld lines; a key every %d ms, a pause of %d ms\n",
                static_cast<double>(text.toUtf8().size()) / 1e6,
                static_cast<long long>(text.count(u'\n')), kKeyMs, kPauseMs);
    Typing typing;
    for (int round = 0; round < rounds; ++round) {
        MainWindow window;
        window.show();
        QGuiApplication::clipboard()->setText(text);
        window.findChild<QAction*>(QStringLiteral("pasteAndFormatAction"))->trigger();
        waitForPaste(window);
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("sectionEdit"));
        edit->clear();
        edit->setFocus();
        runFor(1500, [] { return false; });  // the result of clearing the box
        typeBursts(*window.findChild<PreviewPanel*>(), *edit, typing);
    }
    typing.latency.print("result after the last key");
    std::printf("%-34s %d of %d\n", "results within the pause", typing.inTime, typing.pauses);
    std::printf("%-34s %d\n", "results shown while typing", typing.shownWhileTyping);
    typing.stalls.print("longest stall while typing");
    typing.tickGaps.print("stalls over 20 ms");
    return typing.inTime == typing.pauses ? 0 : 1;
}

// The process's peak resident memory (VmHWM) or its resident memory now (VmRSS), in MB.
double residentMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').front().toDouble() * 1024 / 1e6;
    return -1;
}

// Starts the peak over from what is resident now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

int memory(const QString& file) {
    IgnoredMessages messages;
    MainWindow window;
    window.show();
    auto* preview = window.findChild<PreviewPanel*>();
    bool shown = false;
    QObject::connect(preview, &PreviewPanel::shown, [&] { shown = true; });
    bool ended = false;
    QObject::connect(&window, &MainWindow::intakeFinished, [&] { ended = true; });
    runFor(500, [] { return false; });
    const double idle = residentMegabytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    window.takeDroppedFiles({file});
    runFor(600000, [&] { return ended; });
    const double intake = residentMegabytes("VmHWM:");
    const qint64 formatted = clock.elapsed();
    resetPeak();
    runFor(600000, [&] { return shown && preview->outcome().text != nullptr; });
    const double previewed = residentMegabytes("VmHWM:");
    const double after = residentMegabytes("VmRSS:");
    const double size = static_cast<double>(QFileInfo(file).size()) / 1e6;
    const double peak = std::max(intake, previewed);
    std::printf("file %.1f MB: window alone %.0f MB; peak %.0f MB formatting (%lld ms), %.0f MB "
                "previewing (%lld ms), %.0f MB after; peak %.2f x the file\n",
                size, idle, intake, static_cast<long long>(formatted), previewed,
                static_cast<long long>(clock.elapsed() - formatted), after, peak / size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir settings;  // the user's saved rules stay out of it
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--memory"))
        return memory(arguments[2]);
    const int rounds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 3;
    return typing(rounds);
}
