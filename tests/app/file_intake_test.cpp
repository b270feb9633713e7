// Files coming in by drop and by Open: which are taken, the rows and their marks, the
// code page carried from file to file, a failing run, and the guards around an intake.
#include "file_intake_test.h"

#include "window_fixture.h"

#include "engine/output/formatted_output.h"

#include "app/message_text.h"
#include "app/result_list.h"
#include "app/window_decoder_host.h"
#include "app/window_language.h"
#include "cli/message_text.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace zunvelo::app::testing {
namespace {

const QString kUtf8Entry = QStringLiteral("65001: Unicode (UTF-8)");

QString row(const QString& path, const QString& mark) { return path + u'|' + mark; }

}  // namespace

void FileIntakeTest::dropSkipsEmptyFilesAndFolders() {
    WindowFixture world;
    const QString empty = world.writeFile(QStringLiteral("a.txt"), {});
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    const QString missing = world.folder() + QStringLiteral("/missing.txt");
    world.open();

    takeIn(*world.window, {empty, b, world.folder(), missing, c});

    QCOMPARE(world.rows(), QStringList({row(b, "o"), row(c, "o")}));
    QVERIFY(QFileInfo::exists(world.folder() + QStringLiteral("/b.整形済.txt")));
    QVERIFY(!QFileInfo::exists(world.folder() + QStringLiteral("/a.整形済.txt")));
    QVERIFY(world.messages().empty());
}

void FileIntakeTest::eachRowGetsItsOwnMark() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    world.open();

    takeIn(*world.window, {b, b, c});

    QCOMPARE(world.rows(), QStringList({row(b, "o"), row(b, "o"), row(c, "o")}));
    for (int i = 0; i < 3; ++i) QVERIFY2(!world.note(i).isEmpty(), qPrintable(QString::number(i)));
}

void FileIntakeTest::dropsFromAFileManagerTakeOnlyLocalFiles() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMimeData webOnly;
    webOnly.setUrls({QUrl(QStringLiteral("https://example.org/paper.txt"))});
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &webOnly, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.org/paper.txt")), QUrl::fromLocalFile(b)});
    QVERIFY(mixed.hasFormat(QStringLiteral("text/uri-list")));
    // Offered as a move, taken as a copy: the originals must stay where they are.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(20, 20), offered, &mixed, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), offered, &mixed, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);

    QTRY_COMPARE(world.rows(), QStringList({row(b, "o")}));
}

void FileIntakeTest::aDropWithoutFilesKeepsTheList() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString empty = world.writeFile(QStringLiteral("empty.txt"), {});
    world.open();
    takeIn(*world.window, {b});
    world.modeBox()->setCurrentIndex(1);

    takeIn(*world.window, {});
    QCOMPARE(world.rows(), QStringList({row(b, "o")}));
    // The rules were compiled all the same, which stores the mode.
    QCOMPARE(world.stored(QStringLiteral("Mode/Selected")).toString(),
             world.modeBox()->itemText(1));

    takeIn(*world.window, {empty});
    QCOMPARE(world.rows(), QStringList());
}

void FileIntakeTest::aLongNameIsTakenWhole() {
    WindowFixture world;
    // Each folder stays under the file system's 255 bytes per name (3 bytes a character).
    const QString folder =
        QString(80, u'長') + u'/' + QString(80, u'い') + u'/' + QString(80, u'名') + u'/';
    const QString input = world.copyFixture(QStringLiteral("paper-utf8.txt"),
                                            folder + QString(40, u'x') + QStringLiteral(".txt"));
    QVERIFY(input.size() > 260);
    QVERIFY(QFileInfo::exists(input));
    world.open();

    takeIn(*world.window, {input});

    // Taken in whole; only the formatted name is too long to write.
    QCOMPARE(world.rows(), QStringList({row(input, "x")}));
    const QString tooLong = QStringLiteral(
        "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。");
    QCOMPARE(world.messages().size(), size_t(1));
    QCOMPARE(world.messages()[0].text, tooLong);
    QCOMPARE(world.messages()[0].caption, QStringLiteral("app_tests"));
    QVERIFY(world.note(0).contains(tooLong));
}

void FileIntakeTest::anExceptionFailsOnlyItsOwnFile() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    world.open();

    const std::system_error noThread(
        std::make_error_code(std::errc::resource_unavailable_try_again),
        "cannot start a search thread");
    const QString named = QStringLiteral("「") + b + QStringLiteral("」");
    const QString notFormatted = named + QStringLiteral("を整形できませんでした");
    const struct {
        std::exception_ptr failure;
        QString note;
    } cases[] = {
        {std::make_exception_ptr(std::bad_alloc()),
         named + QStringLiteral(": メモリーが足りません")},
        {std::make_exception_ptr(noThread), notFormatted + QStringLiteral("（") +
                                                QString::fromStdString(noThread.what()) +
                                                QStringLiteral("）")},
        {std::make_exception_ptr(std::runtime_error("broken table")),
         notFormatted + QStringLiteral("（broken table）")},
        {std::make_exception_ptr(42), notFormatted},
    };
    for (const auto& [failure, note] : cases) {
        world.window->setNextRunFailure(failure);
        takeIn(*world.window, {b, c});
        QCOMPARE(world.rows(), QStringList({row(b, "x"), row(c, "o")}));
        QCOMPARE(world.note(0), note);
        QCOMPARE(QGuiApplication::overrideCursor(),
                 nullptr);  // the wait cursor went with the intake
    }
    QVERIFY(world.messages().empty());
}

// The busy cursor is the application's, not the window's: a window that goes while its
// intake runs must not leave it to every window after it.
void FileIntakeTest::aWindowGoneDuringAnIntakeTakesItsBusyCursor() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    world.open();
    world.window->takeDroppedFiles({b, b, b});
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    world.window.reset();
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void FileIntakeTest::openRunsTheChosenFileWithTheChosenCodePage() {
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    const QString empty = world.writeFile(QStringLiteral("empty.txt"), {});
    world.open();

    OpenDialog::setNextCodePage(65001);
    OpenDialog::setNextFileName(paper);
    openIn(*world.window);
    QCOMPARE(world.rows(), QStringList({row(paper, "o")}));
    QCOMPARE(world.window->requestedCodePage(), 65001);
    QCOMPARE(world.note(0), kUtf8Entry);
    QVERIFY(QFileInfo::exists(world.folder() + QStringLiteral("/paper-utf8.整形済.txt")));

    // Open tests nothing beyond existence: an empty file is listed and run.
    OpenDialog::setNextFileName(empty);
    openIn(*world.window);
    QCOMPARE(world.resultList()->topLevelItemCount(), 1);
    QCOMPARE(world.resultList()->topLevelItem(0)->text(0), empty);
    QVERIFY(!world.resultList()->topLevelItem(0)->text(1).isEmpty());
}

void FileIntakeTest::cancellingOpenChangesNothing() {
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    world.open();
    OpenDialog::setNextCodePage(65001);
    OpenDialog::setNextFileName(paper);
    openIn(*world.window);
    const QStringList before = world.rows();

    world.modeBox()->setCurrentIndex(1);
    OpenDialog::setNextCodePage(1201);  // chosen, then cancelled
    OpenDialog::setNextFileName(QString());
    world.window->show();
    QVERIFY(QTest::qWaitForWindowActive(world.window.get()));
    QTest::keyClick(world.window.get(), Qt::Key_O, Qt::ControlModifier);  // File > Open

    QCOMPARE(world.rows(), before);
    QCOMPARE(world.window->requestedCodePage(), 65001);
    // Open compiled the rules before the dialog came up, which stores the mode.
    QCOMPARE(world.stored(QStringLiteral("Mode/Selected")).toString(),
             world.modeBox()->itemText(1));
}

void FileIntakeTest::theUsedCodePageCarriesToTheNextDrop_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("entry");  // the second file's page
    QTest::addColumn<bool>("afresh");
    const QString sjis = QStringLiteral("paper-sjis.txt");
    const QString utf8 = QStringLiteral("paper-utf8.txt");
    const QString eucJp = QStringLiteral("paper-eucjp.txt");
    const QString sjisEntry = QStringLiteral("932: Japanese (Shift-JIS)");
    QTest::newRow("UTF-8, Shift-JIS") << utf8 << sjis << sjisEntry << true;
    QTest::newRow("Shift-JIS, UTF-8") << sjis << utf8 << kUtf8Entry << true;
    QTest::newRow("Shift-JIS, EUC-JP")
        << sjis << eucJp << QStringLiteral("51932: Japanese (EUC)") << true;
    QTest::newRow("Shift-JIS, Shift-JIS") << sjis << sjis << sjisEntry << false;
}

// The page a file was read with is asked for the next one; a file that page cannot read
// cleanly is recognised afresh, and its page carries on.
void FileIntakeTest::theUsedCodePageCarriesToTheNextDrop() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, entry);
    QFETCH(bool, afresh);
    WindowFixture world;
    const QString a = world.copyFixture(first, QStringLiteral("a.txt"));
    const QString b = world.copyFixture(second, QStringLiteral("b.txt"));
    world.open();

    takeIn(*world.window, {a, b});
    QCOMPARE(world.rows(), QStringList({row(a, "o"), row(b, "o")}));
    QVERIFY2(world.note(1).startsWith(entry), qPrintable(world.note(1)));
    QCOMPARE(world.note(1).contains(u"自動判別"), afresh);
    QCOMPARE(world.window->requestedCodePage(), entry.section(u':', 0, 0).toInt());
    // The fixtures hold the same text.
    const auto formatted = [&](const char* name) {
        QFile file(world.folder() + u'/' + QString::fromUtf8(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(!formatted("a.整形済.txt").isEmpty());
    QCOMPARE(formatted("b.整形済.txt"), formatted("a.整形済.txt"));
}

void FileIntakeTest::pdfsAreFormattedByTheirTextLayerAndLeaveTheCodePage() {
    if (!ZUNVELO_READS_PDF) QSKIP("this build reads no PDFs");
    WindowFixture world;
    const QString sjis = world.copyFixture(QStringLiteral("paper-sjis.txt"));
    const auto pdf = [&world](const char* fixture, const char* as) {
        QFile source(QStringLiteral(ZUNVELO_PDF_FIXTURES "/") + QLatin1String(fixture));
        source.open(QIODevice::ReadOnly);
        return world.writeFile(QLatin1String(as), source.readAll());
    };
    const QString paper = pdf("paper.pdf", "paper.pdf");
    const QString partly = pdf("partly-scanned.pdf", "partly.pdf");
    const QString locked = pdf("encrypted.pdf", "locked.pdf");
    world.open();
    OpenDialog::setNextFileName(sjis);
    openIn(*world.window);
    QCOMPARE(world.window->requestedCodePage(), 932);

    takeIn(*world.window, {paper, partly, locked});
    QCOMPARE(world.rows(), QStringList({row(paper, "o"), row(partly, "o"), row(locked, "x")}));
    QCOMPARE(world.note(0), QStringLiteral("PDF, 2 pages"));
    QCOMPARE(world.note(1), QStringLiteral("PDF, 3 pages, 1 page without text"));
    // Why, in the window's language.
    QCOMPARE(world.note(2), QStringLiteral("「") + locked +
                                QStringLiteral("」: PDF がパスワードで保護されています"));
    QVERIFY(WindowLanguage::install(*QCoreApplication::instance(), "en"));
    takeIn(*world.window, {locked});
    WindowLanguage::uninstall(*QCoreApplication::instance());
    QCOMPARE(world.note(0), locked + QStringLiteral(": the PDF is password-protected"));
    QCOMPARE(world.window->requestedCodePage(), 932);
    QFile formatted(world.folder() + QStringLiteral("/paper.整形済.txt"));
    QVERIFY(formatted.open(QIODevice::ReadOnly));
    QVERIFY(formatted.readAll().contains("Left column line 1 of page 2."));
    QVERIFY(!QFileInfo::exists(world.folder() + QStringLiteral("/locked.整形済.txt")));
    QVERIFY(world.messages().empty());
}

void FileIntakeTest::anInvalidPatternIsReportedAndTheIntakeGoesOn() {
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    world.open();
    takeIn(*world.window, {paper});  // the default Section pattern is now its rule
    const QString previous = world.edit(engine::ElementKind::Section)->text();

    QLineEdit* section = world.edit(engine::ElementKind::Section);
    section->setText(QStringLiteral("([0-9]"));
    takeIn(*world.window, {paper});

    QCOMPARE(world.messages().size(), size_t(1));
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("Section")));
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("([0-9]")));
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("前の設定のまま続けます")));
    QVERIFY(!section->styleSheet().isEmpty());  // marked until its text compiles
    QCOMPARE(world.rows(), QStringList({row(paper, "o")}));

    section->setFocus();
    section->end(false);
    QTest::keyClick(section, Qt::Key_ParenRight);
    QVERIFY(section->styleSheet().isEmpty());

    // The failed text never became the rule: emptied now, the box saves the old pattern.
    section->clear();
    world.window->saveAndAccept();
    QCOMPARE(world.stored(QStringLiteral("Section/RegularExpression")).toString(), previous);
}

void FileIntakeTest::anInvalidFirstPatternSaysTheKindHasNoRule() {
    // Nothing compiled yet: there is no previous rule to go on with, and the box says so
    // with the row's own caption.
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    world.open();
    world.edit(engine::ElementKind::FigCaption)->setText(QStringLiteral("図[0-9"));
    takeIn(*world.window, {paper});
    QCOMPARE(world.messages().size(), size_t(1));
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("規則のないまま")));
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("Caption (図)")));
    QCOMPARE(world.rows(), QStringList({row(paper, "o")}));
}

void FileIntakeTest::noSecondIntakeStartsInsideTheFirst() {
    WindowFixture world;
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    world.edit(engine::ElementKind::Title)->setText(QStringLiteral("[unclosed"));

    // Each message box spins an event loop; whatever arrives meanwhile must wait. An Open
    // that got through would list c.
    OpenDialog::setNextFileName(c);
    world.onMessage([&] {
        if (world.messages().size() > 2)
            return;  // a guard that failed would otherwise recurse without end
        window.takeDroppedFiles({c});
        window.openFile();
        window.close();
    });
    takeIn(window, {b});

    QCOMPARE(world.rows(), QStringList({row(b, "o")}));
    // The close asked for during the intake came after it (its own compiling showed
    // the second box), and the closing saved.
    QVERIFY(!window.isVisible());
    QCOMPARE(world.messages().size(), size_t(2));
    // The pattern that never compiled left the Title rule unset, so nothing is saved.
    QVERIFY(world.stored(QStringLiteral("Title/RegularExpression")).isValid());
    QCOMPARE(world.stored(QStringLiteral("Title/RegularExpression")).toString(), QString());
}

// Cancel, by its button or by Escape, stops the file being formatted and leaves its older
// formatted file as it was; the files after it are not begun. The window stays.
void FileIntakeTest::cancelStopsTheRunningFileAndTakesNoMore() {
    WindowFixture world;
    const QString a = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("a.txt"));
    const QString b = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("b.txt"));
    const QString c = world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("c.txt"));
    world.writeFile(QStringLiteral("b.整形済.txt"), "older result\r\n");
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* cancelButton = window.findChild<QPushButton*>(QStringLiteral("intakeCancelButton"));
    QVERIFY(cancelButton != nullptr);

    for (const bool byButton : {true, false}) {
        QFile::remove(world.folder() + QStringLiteral("/a.整形済.txt"));
        const QMetaObject::Connection cancelAtB =
            QObject::connect(&window, &MainWindow::fileBegun, [&](int row) {
                if (row != 1) return;
                if (byButton)
                    cancelButton->click();
                else
                    QTest::keyClick(&window, Qt::Key_Escape);
            });
        takeIn(window, {a, b, c});
        QObject::disconnect(cancelAtB);

        QCOMPARE(world.rows(), QStringList({row(a, "o"), row(b, "x")}));
        QCOMPARE(world.note(1), QStringLiteral("cancelled"));
        QVERIFY(window.isVisible());
        QFile older(world.folder() + QStringLiteral("/b.整形済.txt"));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older result\r\n"));
        // The three inputs, a's formatted file and b's older one; no temporary file.
        QCOMPARE(QDir(world.folder()).entryList(QDir::Files | QDir::Hidden).size(), 5);
        QVERIFY(QFileInfo::exists(world.folder() + QStringLiteral("/a.整形済.txt")));
    }
    // The next intake is not stopped by the last one's Cancel.
    takeIn(window, {c});
    QCOMPARE(world.rows(), QStringList({row(c, "o")}));
    QVERIFY(world.messages().empty());
}

// The decoder runs on the file's own thread; its boxes belong to the window's, and the
// decoder goes on only once a box was answered. Its wait cursor comes and goes there too.
void FileIntakeTest::theDecodersMessagesAreShownByTheWindowAndWaitedFor() {
    WindowFixture world;
    MainWindow& window = world.open();
    WindowDecoderHost host(&window);
    const QThread* shownOn = nullptr;
    world.onMessage([&shownOn] { shownOn = QThread::currentThread(); });
    std::size_t answeredBeforeReturn = 0;
    bool returned = false;
    std::jthread decoder([&] {
        host.beginWaitCursor();
        host.showMessage({.id = platform::MessageId::DetectionFailed});
        host.showMessage({.id = platform::MessageId::ConversionFailed, .codePage = 932});
        answeredBeforeReturn = world.messages().size();
        host.endWaitCursor();
        QMetaObject::invokeMethod(&window, [&returned] { returned = true; });
    });
    QTRY_VERIFY(returned);
    // The count is read once the thread that wrote it is over.
    decoder.join();
    QCOMPARE(answeredBeforeReturn, size_t(2));
    QCOMPARE(shownOn, window.thread());
    QCOMPARE(world.messages()[0].text, QStringLiteral("文字コードの自動推定ができませんでした。"));
    QCOMPARE(world.messages()[1].text, QStringLiteral("文字コードの変換ができませんでした。"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A row with a formatted file opens it on a double-click and from its context menu,
// which also shows its folder and copies its path; a failed row offers none of these.
void FileIntakeTest::resultRowsOpenTheirFormattedFile() {
    WindowFixture world;
    const QString bad =
        world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("x.txt"));
    const QString good =
        world.copyFixture(QStringLiteral("paper-utf8.txt"), QStringLiteral("sub/p.txt"));
    const QString formatted = world.folder() + QStringLiteral("/sub/p.整形済.txt");
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<QUrl> opened;
    bool desktopHasAProgram = true;
    ResultList::setUrlCatcher([&](const QUrl& url) {
        opened.push_back(url);
        return desktopHasAProgram;
    });
    const auto release = qScopeGuard([] { ResultList::setUrlCatcher(nullptr); });
    window.setNextRunFailure(std::make_exception_ptr(std::runtime_error("broken")));
    takeIn(window, {bad, good});
    QCOMPARE(world.rows(), QStringList({row(bad, "x"), row(good, "o")}));

    QTreeWidget* list = world.resultList();
    const auto centreOf = [list](int r) {
        return list->visualItemRect(list->topLevelItem(r)).center();
    };
    // A double-click is a press, a release and a second press that the view takes as one.
    const auto doubleClick = [&](int r) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(r));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(r));
    };
    doubleClick(0);
    QVERIFY(opened.empty());
    doubleClick(1);
    QCOMPARE(opened, std::vector<QUrl>({QUrl::fromLocalFile(formatted)}));
    QVERIFY(world.messages().empty());
    // No program for the file: the window says so, with the file.
    desktopHasAProgram = false;
    doubleClick(1);
    QCOMPARE(world.messages().size(), std::size_t{1});
    QVERIFY(world.messages()[0].text.contains(QDir::toNativeSeparators(formatted)));
    desktopHasAProgram = true;
    opened.clear();

    const auto menuOf = [&](int r) {
        emit list->customContextMenuRequested(centreOf(r));
        auto* menu = list->findChild<QMenu*>(QStringLiteral("resultMenu"));
        std::unique_ptr<QMenu> owned(menu);
        return owned;
    };
    const auto entry = [](QMenu& menu, const char* text) {
        for (QAction* action : menu.actions())
            if (action->text() == QString::fromUtf8(text)) return action;
        return static_cast<QAction*>(nullptr);
    };
    const char* const entries[] = {"整形済みファイルを開く", "フォルダーを開く", "パスをコピー"};
    {
        const std::unique_ptr<QMenu> menu = menuOf(0);
        QVERIFY(menu != nullptr);
        for (const char* text : entries) {
            QVERIFY2(entry(*menu, text) != nullptr, text);
            QVERIFY2(!entry(*menu, text)->isEnabled(), text);
        }
    }
    opened.clear();
    const std::unique_ptr<QMenu> menu = menuOf(1);
    QVERIFY(menu != nullptr);
    entry(*menu, "整形済みファイルを開く")->trigger();
    entry(*menu, "フォルダーを開く")->trigger();
    entry(*menu, "パスをコピー")->trigger();
    QCOMPARE(opened,
             std::vector<QUrl>({QUrl::fromLocalFile(formatted),
                                QUrl::fromLocalFile(world.folder() + QStringLiteral("/sub"))}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(formatted));
}

// The window and zunvelo-cli share the run and the saved settings: the same file with
// the same settings gives the same bytes. The settings the window saves are handed to the
// tool as the window's own, in a configuration folder of the test's.
void FileIntakeTest::theCommandLineToolWritesTheSameBytes() {
#ifdef Q_OS_WIN
    // The tool reads the window's own key, "zunvelo": a test must not write the user's.
    QSKIP("the command-line tool reads the registry key of the window, not the test's");
#endif
    WindowFixture world;
    const QString input =
        world.copyFixture(QStringLiteral("paper-sjis.txt"), QStringLiteral("w/paper.txt"));
    world.copyFixture(QStringLiteral("paper-sjis.txt"), QStringLiteral("c/paper.txt"));
    world.open();
    world.modeBox()->setCurrentIndex(1);
    world.check(engine::ElementKind::Title)->setChecked(true);
    world.edit(engine::ElementKind::Title)->setText(QStringLiteral("^本研究"));
    world.check(engine::ElementKind::Sentence)->setChecked(true);
    world.edit(engine::ElementKind::Sentence)->setText(QStringLiteral("[^。]+。"));
    takeIn(*world.window, {input});
    QCOMPARE(world.rows(), QStringList({row(input, "o")}));
    world.window->saveAndAccept();

    const QString config = world.settingsFolder() + QStringLiteral("/zunvelo");
    QVERIFY(QFile::copy(config + QStringLiteral("/app_tests.conf"),
                        config + QStringLiteral("/zunvelo.conf")));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), world.settingsFolder());
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(world.folder() + QStringLiteral("/c"));
    cli.start(QStringLiteral(ZUNVELO_CLI_PATH), {QStringLiteral("paper.txt")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray("o\tpaper.txt\n"));

    QFile windowOutput(world.folder() + QStringLiteral("/w/paper.整形済.txt"));
    QFile toolOutput(world.folder() + QStringLiteral("/c/paper.整形済.txt"));
    QVERIFY(windowOutput.open(QIODevice::ReadOnly));
    QVERIFY(toolOutput.open(QIODevice::ReadOnly));
    const QByteArray bytes = windowOutput.readAll();
    QVERIFY(bytes.contains("tit\t"));  // the settings did reach the run
    QCOMPARE(toolOutput.readAll(), bytes);
}

void FileIntakeTest::theReflowOptionsGiveTheCommandLineToolsBytes() {
    WindowFixture world;
    const QByteArray text = "The first para-\ngraph of the text\nends here.\n\n"
                            "The second paragraph\nfollows it.\n";
    const QString input = world.writeFile(QStringLiteral("w/paper.txt"), text);
    world.writeFile(QStringLiteral("c/paper.txt"), text);
    world.open();
    world.action(QStringLiteral("keepParagraphsAction"))->trigger();
    world.action(QStringLiteral("latinWordsAction"))->trigger();
    takeIn(*world.window, {input});
    QCOMPARE(world.rows(), QStringList({row(input, "o")}));

    QProcess cli;
    cli.setWorkingDirectory(world.folder() + QStringLiteral("/c"));
    cli.start(QStringLiteral(ZUNVELO_CLI_PATH),
              {QStringLiteral("--defaults"), QStringLiteral("--keep-paragraphs"),
               QStringLiteral("--latin-words"), QStringLiteral("paper.txt")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);

    QFile windowOutput(world.folder() + QStringLiteral("/w/paper.整形済.txt"));
    QFile toolOutput(world.folder() + QStringLiteral("/c/paper.整形済.txt"));
    QVERIFY(windowOutput.open(QIODevice::ReadOnly));
    QVERIFY(toolOutput.open(QIODevice::ReadOnly));
    const QByteArray bytes = windowOutput.readAll();
    // The options did reach the run: a word joined across its hyphen, two paragraphs.
    QVERIFY2(bytes.contains("The first paragraph of the text ends here.\r\n"), bytes.constData());
    QVERIFY2(bytes.contains("The second paragraph follows it."), bytes.constData());
    QCOMPARE(toolOutput.readAll(), bytes);
}

// Every message has a form in both front ends' tables; the English window's is the tool's
// own, except for the dialogs' texts, which read the same in either language.
void FileIntakeTest::everyMessageHasWordsInTheWindowAndInTheTool() {
    const platform::Message full{.file = "f",
                                 .other = "o",
                                 .kind = "k",
                                 .codePage = 1,
                                 .codePageName = "n",
                                 .page = 1,
                                 .pageCount = 1,
                                 .place = 1,
                                 .size = 1,
                                 .limit = 1,
                                 .owner = 1,
                                 .group = 1,
                                 .detail = "d"};
    const auto sameInBoth = [](platform::MessageId id) {
        return id == platform::MessageId::NameTooLong ||
               id == platform::MessageId::DetectionFailed ||
               id == platform::MessageId::ConversionFailed;
    };
    QVERIFY(WindowLanguage::install(*QCoreApplication::instance(), "en"));
    auto japaneseAgain =
        qScopeGuard([] { WindowLanguage::uninstall(*QCoreApplication::instance()); });
    for (std::size_t i = 1; i < platform::kMessageIdCount; ++i) {
        const auto id = static_cast<platform::MessageId>(i);
        const QString english = messageForm(id);
        const std::string_view tool = cli::messageForm(id);
        QVERIFY2(!tool.empty(), QByteArray::number(qulonglong(i)));
        if (!sameInBoth(id))
            QCOMPARE(english, QString::fromUtf8(tool.data(), qsizetype(tool.size())));
    }
    japaneseAgain.dismiss();
    WindowLanguage::uninstall(*QCoreApplication::instance());
    for (std::size_t i = 1; i < platform::kMessageIdCount; ++i) {
        platform::Message message = full;
        message.id = static_cast<platform::MessageId>(i);
        const QString japanese = messageText(message);
        QVERIFY2(!japanese.isEmpty(), QByteArray::number(qulonglong(i)));
        QVERIFY2(!japanese.contains(QRegularExpression(QStringLiteral("[][{}|]"))),
                 qPrintable(japanese));
        // Japanese words, not the tool's English left standing; "cancelled" is the intake's
        // own word in both.
        if (message.id == platform::MessageId::Cancelled) continue;
        const std::string_view tool = cli::messageForm(message.id);
        QVERIFY2(messageForm(message.id) != QString::fromUtf8(tool.data(), qsizetype(tool.size())),
                 qPrintable(japanese));
    }
}

}  // namespace zunvelo::app::testing
