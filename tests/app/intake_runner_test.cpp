// An intake's files run in the background while the window answers its events: whatever
// arrives meanwhile must not start a second intake or touch the running one's rows.
#include "intake_runner_test.h"

#include "window_fixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace zunvelo::app::testing {

void IntakeRunnerTest::whatArrivesWhileAFileRunsIsRefusedOrWaits() {
    WindowFixture world;
    const QString a = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("a.txt"));
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OpenDialog::setNextFileName(c);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));

    // The first event the window takes once a's run is on its way, before a's result.
    bool dropAccepted = true;
    bool arrived = false;
    const auto whileRunning = QObject::connect(&window, &MainWindow::fileBegun, [&](int row) {
        if (row != 0) return;
        QTimer::singleShot(0, &window, [&] {
            arrived = true;
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(c)});
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &drop);
            dropAccepted = drop.isAccepted();
            window.takeDroppedFiles({c});
            window.openFile();
            window.pasteAndFormat();
            window.close();
        });
    });
    takeIn(window, {a, b});
    QObject::disconnect(whileRunning);

    QVERIFY(arrived);
    QVERIFY(!dropAccepted);
    QCoreApplication::processEvents();  // a drop that got through would run from here
    QCOMPARE(world.rows(), QStringList({a + QStringLiteral("|o"), b + QStringLiteral("|o")}));
    QVERIFY(!QFileInfo::exists(world.folder() + QStringLiteral("/c.整形済.txt")));
    // The close asked for meanwhile came once the intake had ended.
    QVERIFY(!window.isVisible());
}

}  // namespace zunvelo::app::testing
