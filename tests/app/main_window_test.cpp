// The main window: what it shows at start, how it saves on every way of closing, and
// that its controls keep their order.
#include "main_window_test.h"

#include "version.h"
#include "window_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zunvelo::app::testing {
namespace {

// The full item texts serve twice: as what the box shows and as what is stored under
// Mode/Selected.
const QString kNormalMode = QStringLiteral("通常整形（不要な改行を削除する）");
const QString kExtendedMode = QStringLiteral("拡張整形（通常整形に加え、文の属性を出力します）");

// The kind's name doubles as its section in the settings. It is passed with its length, so no
// terminating null is needed.
QString section(engine::ElementKind kind) {
    return QString::fromLatin1(kindInfo(kind).name.data(),
                               static_cast<qsizetype>(kindInfo(kind).name.size()));
}

}  // namespace

void MainWindowTest::firstStartShowsTheDefaults() {
    WindowFixture world;
    MainWindow& window = world.open();

    QCOMPARE(window.windowTitle(), QStringLiteral("Zunvelo ") + QLatin1String(kShortVersion));
    QCOMPARE(world.modeBox()->count(), 2);
    QCOMPARE(world.modeBox()->itemText(1), kExtendedMode);
    QCOMPARE(world.modeBox()->currentText(), kNormalMode);
    // The expectations come from the table of kinds, so a kind added there is checked without a
    // change here.
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        const QString what = section(info.kind);
        QVERIFY2(world.check(info.kind)->isChecked() == info.defaultUse, qPrintable(what));
        QCOMPARE(world.check(info.kind)->text(), captionOf(info.kind));
        QVERIFY2(world.edit(info.kind)->text() ==
                     QString::fromStdU16String(std::u16string(info.defaultPattern)),
                 qPrintable(what));
    }
    // This and the Sentence check below fix two values by hand. The loop above compares with the
    // table only and would follow a changed default.
    QCOMPARE(world.check(engine::ElementKind::Section)->isChecked(), true);
    // The captions are Japanese: the window's font must hold their glyphs itself.
    for (const char32_t ch : {U'識', U'拡', U'ー', U'（'})
        QVERIFY(QFontMetrics(world.modeBox()->font()).inFontUcs4(ch));
    QCOMPARE(world.check(engine::ElementKind::Sentence)->isChecked(), false);

    QTreeWidget* list = world.resultList();
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Filename"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Result"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("備考"));

    window.show();
    // Only an active window has a focus widget, so waiting for exposure would not be enough for
    // the next check.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), world.edit(engine::ElementKind::Title));
    QCOMPARE(window.pos(), QPoint(0, 0));
    // 50001 is the number of the automatic entry in the Open dialog's list.
    QCOMPARE(window.requestedCodePage(), 50001);
}

// The stored text selects the item that begins with it: 拡張 gives 1 and 通常 gives 0, while abc
// begins neither and leaves the box at -1, with nothing selected.
void MainWindowTest::storedValuesAreLoaded_data() {
    QTest::addColumn<QString>("storedMode");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("full text") << kExtendedMode << 1;
    QTest::newRow("prefix") << QStringLiteral("拡張") << 1;
    QTest::newRow("default word") << QStringLiteral("通常") << 0;
    QTest::newRow("begins no item") << QStringLiteral("abc") << -1;
}

void MainWindowTest::storedValuesAreLoaded() {
    QFETCH(QString, storedMode);
    QFETCH(int, expectedIndex);
    WindowFixture world;
    // The values must be in the settings before open(), since the window built there is what the
    // checks look at.
    world.store(QStringLiteral("Mode/Selected"), storedMode);
    // Any reading of 5 as "on" is enough here; the save at the end normalises it to 1.
    world.store(QStringLiteral("Title/Use"), 5);
    world.store(QStringLiteral("Section/Use"), QStringLiteral("yes"));  // unreadable: default
    world.store(QStringLiteral("Footer/Use"), 0);
    // An empty pattern that is stored differs from a missing one: it must show as empty and not
    // bring back the default.
    world.store(QStringLiteral("Section/RegularExpression"), QString());
    world.store(QStringLiteral("Keyword/RegularExpression"), QStringLiteral("^キーワード[:：]"));
    world.open();

    QCOMPARE(world.modeBox()->currentIndex(), expectedIndex);
    QVERIFY(world.check(engine::ElementKind::Title)->isChecked());
    QVERIFY(world.check(engine::ElementKind::Section)->isChecked());
    QVERIFY(!world.check(engine::ElementKind::Footer)->isChecked());
    QCOMPARE(world.edit(engine::ElementKind::Section)->text(),
             QString());  // stored empty stays empty
    QCOMPARE(world.edit(engine::ElementKind::Keyword)->text(), QStringLiteral("^キーワード[:：]"));

    // The next compilation stores what the box shows: the full item text or nothing.
    takeIn(*world.window, {});
    // With index -1 the stored "abc" is replaced by an empty text, since the box shows nothing.
    QCOMPARE(world.stored(QStringLiteral("Mode/Selected")).toString(),
             expectedIndex < 0 ? QString() : world.modeBox()->itemText(expectedIndex));
    // The Use values are checked after this save; the step before it is only asked about the mode.
    world.window->saveAndReject();
    QCOMPARE(world.stored(QStringLiteral("Title/Use")).toInt(), 1);
}

// In both texts %1 stands for the settings file and is filled in by the test. The first names just
// the two values that cannot be read; Title/Use, stored as 1, must not appear.
void MainWindowTest::savedSettingsThatCannotBeUsedAreToldOnceAtStart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("values of the wrong type")
        << QStringLiteral("values")
        << QStringLiteral("保存された設定の値を解釈できませんでした。組み込みの値で続けます。\n"
                          "ファイル：%1\n"
                          "値：Section/Use（組み込みの値：1）\n"
                          "値：Footer/Use（組み込みの値：1）");
#ifndef _WIN32  // the registry holds the settings on Windows
    QTest::newRow("a pipe in place of the file")
        << QStringLiteral("pipe")
        << QStringLiteral("保存された設定を読み込めませんでした。組み込みの設定で続けます。\n"
                          "ファイル：%1");
#endif
}

void MainWindowTest::savedSettingsThatCannotBeUsedAreToldOnceAtStart() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    WindowFixture world;
#ifdef _WIN32  // the registry key, as Qt names it
    // This object is made only to learn the name under which Qt keeps the settings.
    const QString file =
        QSettings(QStringLiteral("zunvelo"), QStringLiteral("app_tests")).fileName();
#else
    const QString file = world.settingsFolder() + QStringLiteral("/zunvelo/app_tests.conf");
#endif
    if (kind == u"values") {
        world.store(QStringLiteral("Section/Use"), QStringLiteral("yes"));
        // An empty text is no number, so for Use it counts as unreadable, although for a pattern
        // it is a valid value.
        world.store(QStringLiteral("Footer/Use"), QString());
        world.store(QStringLiteral("Title/Use"), 1);
    } else {
#ifndef _WIN32
        // mkfifo does not create folders, and in this row nothing has been stored yet that would
        // have made this one.
        QDir().mkpath(world.settingsFolder() + QStringLiteral("/zunvelo"));
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    }
    // A pipe would keep the window waiting for ever, were it opened.
    MainWindow& window = world.open();
    QVERIFY(world.messages().empty());  // not before the window shows
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The message comes some time after the window shows, so the count is polled.
    QTRY_COMPARE(world.messages().size(), size_t(1));
    QCOMPARE(world.messages()[0].text, text.arg(file));
    QVERIFY(world.check(engine::ElementKind::Section)->isChecked());  // the built-in value
    QVERIFY(world.check(engine::ElementKind::Footer)->isChecked());

    // Once: neither an intake nor the saving on closing tells it again.
    takeIn(*world.window, {});
    world.window->saveAndAccept();
    // Lets anything still queued run, so that a second message would be counted by the next check.
    QCoreApplication::processEvents();
    QCOMPARE(world.messages().size(), size_t(1));
#ifndef _WIN32
    // Saving must neither replace the pipe with a regular file nor keep the values row from having
    // one.
    QCOMPARE(QFileInfo(file).isFile(), kind == u"values");  // a pipe is left as it is
#endif
}

// Each row is one way out of the window; the test makes the same edits and expects the same stored
// values for all four.
void MainWindowTest::everyWayOfClosingSavesTheSameValues_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Enter in an edit box") << QStringLiteral("enter");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Exit(&X)") << QStringLiteral("exit");
}

void MainWindowTest::everyWayOfClosingSavesTheSameValues() {
    QFETCH(QString, way);
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    // Key events go to the focused widget of an active window, so the test waits for activation
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    world.modeBox()->setCurrentIndex(1);
    // Title starts unchecked and Section checked, so one click on each leads to the 1 and the 0
    // expected below.
    world.check(engine::ElementKind::Title)->click();
    world.check(engine::ElementKind::Section)->click();
    world.edit(engine::ElementKind::Author)->setFocus();
    // The Author box starts empty, so the typed characters are the whole pattern compared later.
    QTest::keyClicks(world.edit(engine::ElementKind::Author), QStringLiteral("^By [A-Z]"));
    world.edit(engine::ElementKind::Footer)->clear();  // never compiled: the empty text is saved

    // Enter and Escape are sent to an edit box, not to the window, to show that the box lets them
    // through to close it.
    if (way == u"enter")
        QTest::keyClick(world.edit(engine::ElementKind::Author), Qt::Key_Return);
    else if (way == u"escape")
        QTest::keyClick(world.edit(engine::ElementKind::Author), Qt::Key_Escape);
    else if (way == u"close")
        window.close();
    else
        world.action(QStringLiteral("exitAction"))->trigger();

    QVERIFY(!window.isVisible());
    QCOMPARE(world.stored(QStringLiteral("Mode/Selected")).toString(), kExtendedMode);
    QCOMPARE(world.stored(QStringLiteral("Title/Use")).toInt(), 1);
    QCOMPARE(world.stored(QStringLiteral("Section/Use")).toInt(), 0);
    // Header was not touched: its default use and pattern are written out like the edited ones.
    QCOMPARE(world.stored(QStringLiteral("Header/Use")).toInt(), 1);
    QCOMPARE(world.stored(QStringLiteral("Author/RegularExpression")).toString(),
             QStringLiteral("^By [A-Z]"));
    QCOMPARE(world.stored(QStringLiteral("Footer/RegularExpression")).toString(), QString());
    QCOMPARE(world.stored(QStringLiteral("Header/RegularExpression")).toString(),
             world.edit(engine::ElementKind::Header)->text());
    // Each kind must have both keys after a save. isValid() is false for a missing key only, so an
    // empty pattern passes.
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        QVERIFY2(world.stored(section(info.kind) + QStringLiteral("/Use")).isValid(),
                 qPrintable(section(info.kind)));
        QVERIFY2(world.stored(section(info.kind) + QStringLiteral("/RegularExpression")).isValid(),
                 qPrintable(section(info.kind)));
    }
}

// A rule keeps the text it was last compiled from, and saving writes that text, not what the box
// holds at the moment. Here two boxes are cleared after an intake has compiled them, and the
// stored patterns must be the ones from before.
void MainWindowTest::theSavedPatternIsTheRulesText() {
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    world.open();
    world.edit(engine::ElementKind::Chapter)->setText(QStringLiteral("^[0-9]+\\. "));
    takeIn(*world.window, {paper});  // compiles the box into the Chapter rule
    // Contrast the Footer box in the test above: it was cleared before any compilation, so there
    // the empty text was saved.
    world.edit(engine::ElementKind::Chapter)->clear();
    world.edit(engine::ElementKind::Section)->clear();  // its default was compiled at the drop too
    world.window->saveAndAccept();

    QCOMPARE(world.stored(QStringLiteral("Chapter/RegularExpression")).toString(),
             QStringLiteral("^[0-9]+\\. "));
    QCOMPARE(world.stored(QStringLiteral("Section/RegularExpression")).toString(),
             QString::fromStdU16String(
                 std::u16string(kindInfo(engine::ElementKind::Section).defaultPattern)));

    // ... and it is back in the box at the next start.
    world.open();
    QCOMPARE(world.edit(engine::ElementKind::Chapter)->text(), QStringLiteral("^[0-9]+\\. "));
}

void MainWindowTest::aTypedPatternThatDidNotCompileComesBackAtTheNextStart_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Enter in an edit box") << QStringLiteral("enter");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

// Three windows share one fixture. The first is closed with a broken pattern in the box, the
// second must show it again with its marks, and the third must open with the mended pattern and no
// marks.
void MainWindowTest::aTypedPatternThatDidNotCompileComesBackAtTheNextStart() {
    QFETCH(QString, way);
    WindowFixture world;
    // A failed check in this lambda returns from the lambda only. It serves the first two windows,
    // so it takes the window as an argument.
    const auto closeBy = [&](MainWindow& window) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (way == u"enter")
            QTest::keyClick(world.edit(engine::ElementKind::Author), Qt::Key_Return);
        else if (way == u"escape")
            QTest::keyClick(world.edit(engine::ElementKind::Author), Qt::Key_Escape);
        else
            window.close();
        QVERIFY(!window.isVisible());
    };
    // Neither the group nor the character class is closed, so this cannot compile.
    const QString typed = QStringLiteral("^By ([A-Z");
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    world.open();
    world.edit(engine::ElementKind::Author)->setText(QStringLiteral("^By [A-Z]"));
    takeIn(*world.window, {paper});  // compiles the rule before
    world.edit(engine::ElementKind::Author)->setFocus();
    // The box still holds the pattern that compiled; without clearing it the keys would be added
    // to that text.
    world.edit(engine::ElementKind::Author)->clear();
    QTest::keyClicks(world.edit(engine::ElementKind::Author), typed);
    closeBy(*world.window);
    QCOMPARE(world.messages().size(), 1u);  // told at closing, as before
    // The rule keeps the text before; the sixteen sections hold nothing else.
    QCOMPARE(world.stored(QStringLiteral("Author/RegularExpression")).toString(),
             QStringLiteral("^By [A-Z]"));

    MainWindow& window = world.open();
    QLineEdit* box = world.edit(engine::ElementKind::Author);
    // The typed text is back although the Author key holds the older pattern, so it was not read
    // from that key.
    QCOMPARE(box->text(), typed);
    QVERIFY(!box->styleSheet().isEmpty());
    QVERIFY(!box->toolTip().isEmpty());
    const auto* note = window.findChild<QLabel*>(QStringLiteral("windowNoteLabel"));
    // The window's note carries the same explanation as the box's tool tip, so the reason can be
    // read without pointing at the box.
    QVERIFY(note->text().contains(box->toolTip()));
    // The count is still the one message from the first closing: the fixture gathers messages
    // across windows.
    QCOMPARE(world.messages().size(), 1u);  // nothing compiled at the start

    // Mended, it is saved as the rule and nothing comes back marked.
    box->setText(QStringLiteral("^By [A-Z][a-z]"));
    closeBy(window);
    world.open();
    // The box is asked for again after open(); the pointer taken above belongs to the window
    // before.
    QCOMPARE(world.edit(engine::ElementKind::Author)->text(), QStringLiteral("^By [A-Z][a-z]"));
    QVERIFY(world.edit(engine::ElementKind::Author)->styleSheet().isEmpty());
    QCOMPARE(world.stored(QStringLiteral("Author/RegularExpression")).toString(),
             QStringLiteral("^By [A-Z][a-z]"));
}

void MainWindowTest::controlsKeepTheirOrderAndTabOrder() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The rows stand one under the other in the order of the kinds, edit boxes to the
    // right of their check boxes, the list below them all.
    int lastY = -1;
    // The order comes from kWindowRowOrder, the list of kinds for the window's rows. Starting
    // lastY at -1 lets the first row stand at 0.
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const QRect box = world.check(kind)->geometry();
        const QRect edit = world.edit(kind)->geometry();
        QVERIFY(box.top() > lastY);
        QVERIFY(edit.left() >= box.right());
        // Two spans overlap when each begins before the other ends. This asks that box and edit
        // share a row without asking for equal tops or heights.
        QVERIFY(edit.bottom() >= box.top() && edit.top() <= box.bottom());
        lastY = box.top();
    }
    QVERIFY(world.resultList()->geometry().top() > lastY);
    QVERIFY(world.resultList()->geometry().bottom() <= window.height());

    // Tab order of the tab stops, as the dialog template lists them by control id; the
    // ids must sit on the very widgets the template gave them to.
    const QList<int> expected = {1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016,
                                 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027,
                                 1029, 1028, 1031, 1032, 1033, 1034, 1035, 1050, 1052, 1051};
    QList<int> chain;
    QWidget* start = world.edit(engine::ElementKind::Title);
    QWidget* widget = start;
    // The focus chain is a ring, so the walk ends when it is back at the Title box. The size limit
    // ends it too: with 32 ids expected it stops at the 33rd, which is enough to make the
    // comparison fail.
    do {
        const QVariant id = widget->property(kControlIdProperty);
        // Only widgets the user can reach with Tab count. Those without a control id, such as
        // inner parts of other widgets, are passed over without an entry.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && id.isValid())
            chain << id.toInt();
        widget = widget->nextInFocusChain();
    } while (widget != start && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

}  // namespace zunvelo::app::testing
