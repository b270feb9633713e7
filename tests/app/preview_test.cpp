// The preview, the clipboard and the preferences, driven through the window's controls.
#include "preview_test.h"

#include "app/clipboard_text.h"
#include "app/line_marks_model.h"
#include "app/preview_computation.h"
#include "app/preview_panel.h"
#include "decode/text_decoder.h"
#include "window_fixture.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <span>

namespace zunvelo::app::testing {
namespace {

// A header, a section heading, running text that joins, and a footer.
const QString kSample = QStringLiteral("12 情報処理学会論文誌 2024\n"
                                       "1. はじめに\n"
                                       "本研究では、論文から取り出したテキストに残る\n"
                                       "不要な改行を取り除く。\n"
                                       "--12\n");

// The views are found by object name in the fixture's current window, so open() must have been
// called before any of these helpers.
QPlainTextEdit* resultView(const WindowFixture& world) {
    return world.window->findChild<QPlainTextEdit*>(QStringLiteral("previewResultView"));
}

QAbstractItemModel* lines(const WindowFixture& world) {
    return world.window->findChild<QTableView*>(QStringLiteral("previewLinesView"))->model();
}

// Reads what the Lines tab displays for the row, which is the kind's name as text.
QString lineKind(const WindowFixture& world, int row) {
    return lines(world)->index(row, LineMarksModel::KindColumn).data().toString();
}

QLabel* label(const WindowFixture& world, const QString& name) {
    return world.window->findChild<QLabel*>(name);
}

// The window with the sample pasted into its preview.
void pasteSample(WindowFixture& world) {
    QGuiApplication::clipboard()->setText(kSample);
    // Pasting goes through the window's action, as for a user. The row turns up when the
    // formatting has finished, so it is polled.
    world.action(QStringLiteral("pasteAndFormatAction"))->trigger();
    QTRY_COMPARE(world.rows(), QStringList{QStringLiteral("clipboard|o")});
    // One row for each of the five lines; the line end after --12 does not begin a sixth.
    QCOMPARE(lines(world)->rowCount(), 5);
}

// Reads a file back with a given code page, not by detection. A file that cannot be opened gives a
// text of its own, so a failing comparison shows why.
QString decodedFile(const QString& path, int codePage) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no file)");
    const QByteArray bytes = file.readAll();
    std::u16string text;
    decode::TextDecoder().decodeBytes(
        std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()), text, codePage);
    return QString::fromStdU16String(text);
}

}  // namespace

void PreviewTest::thePreviewFollowsAnEdit() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    pasteSample(world);
    QCOMPARE(lineKind(world, 0), QStringLiteral("Header"));
    QCOMPARE(lineKind(world, 1), QStringLiteral("Section"));
    // Header, Section and Footer are taken by the default rules; only the two lines between them
    // are running text.
    QCOMPARE(lineKind(world, 4), QStringLiteral("Footer"));
    // The two running lines join: the second is marked as joined, the first is not.
    QCOMPARE(lines(world)->index(3, LineMarksModel::JoinColumn).data().toString(),
             QStringLiteral("↳"));
    QVERIFY(lines(world)->index(2, LineMarksModel::JoinColumn).data().toString().isEmpty());
    // The mark for an element's end sits on its last line: row 3 closes the joined pair, while row
    // 2 runs on into it.
    QVERIFY(lines(world)->index(3, 0).data(LineMarksModel::kEndsElementRole).toBool());
    QVERIFY(!lines(world)->index(2, 0).data(LineMarksModel::kEndsElementRole).toBool());
    QVERIFY(resultView(world)->toPlainText().contains(QStringLiteral("残る不要")));

    // Typed, as a user does: the line is taken by the new rule, and the result follows.
    world.edit(engine::ElementKind::Title)->setFocus();
    QTest::keyClicks(world.edit(engine::ElementKind::Title), QStringLiteral("^"));
    // keyClicks sends Latin characters only, so the Japanese part is inserted at the cursor, after
    // the typed ^.
    world.edit(engine::ElementKind::Title)->insert(QStringLiteral("本研究"));
    // Title is off by default, so its pattern takes no line until this click turns the rule on.
    world.check(engine::ElementKind::Title)->click();
    QTRY_COMPARE(lineKind(world, 2), QStringLiteral("Title"));
    // As a Title the line is an element of its own, so the line end after 残る, removed in the first
    // result, is back.
    QTRY_VERIFY(resultView(world)->toPlainText().contains(
        QStringLiteral("\n本研究では、論文から取り出したテキストに残る\n不要")));

    world.modeBox()->setCurrentIndex(1);
    // Extended mode puts an attribute and a tab before each element, here sec for the section
    // heading.
    QTRY_VERIFY(resultView(world)->toPlainText().contains(QStringLiteral("\nsec\t1. はじめに\n")));
    QVERIFY(world.messages().empty());
}

// With paragraphs kept the run begins a second element at the indented line: the Lines
// tab must show two elements of two lines each, as the Result tab shows two lines.
void PreviewTest::theLinesTabJoinsWhatTheResultJoins() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    // Set before the paste, so the first preview already keeps paragraphs.
    world.action(QStringLiteral("keepParagraphsAction"))->trigger();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("これは長い段落の一行目であり、まだ文が続いていく\n"
                       "ところで終わる段落の最後の行である。\n"
                       "　新しい段落がここから始まり、まだ文が続いていく\n"
                       "おわり。\n"));
    world.action(QStringLiteral("pasteAndFormatAction"))->trigger();
    QTRY_COMPARE(world.rows(), QStringList{QStringLiteral("clipboard|o")});
    QTRY_COMPARE(lines(world)->rowCount(), 4);
    // The four line ends of the input become two, one for each paragraph.
    QTRY_COMPARE(resultView(world)->toPlainText().count(u'\n'), 2);
    QStringList joins;
    QStringList ends;
    // Both columns are gathered as lists with an empty text for "no mark", so a failure is found
    // by row.
    for (int row = 0; row < 4; ++row) {
        joins << lines(world)->index(row, LineMarksModel::JoinColumn).data().toString();
        ends << (lines(world)->index(row, 0).data(LineMarksModel::kEndsElementRole).toBool()
                     ? QStringLiteral("end")
                     : QString());
    }
    const QString joined = QStringLiteral("↳");
    // Rows 0 and 2 begin an element, rows 1 and 3 are joined to the line above and close it.
    QCOMPARE(joins, (QStringList{QString(), joined, QString(), joined}));
    QCOMPARE(ends,
             (QStringList{QString(), QStringLiteral("end"), QString(), QStringLiteral("end")}));
    QVERIFY(world.messages().empty());
}

// The first preview of a PDF reads it; the edits after it reuse its text, and must
// still go by its pages, as the formatted file does.
void PreviewTest::aPdfKeepsItsPagesForTheEditsAfterIt() {
    // Calls computePreview directly, without a window: a job goes in and an outcome comes out, so
    // both runs can be compared field by field.
    PreviewJob job;
    job.file = std::filesystem::path(ZUNVELO_PDF_FIXTURES) / "paper.pdf";
    job.preferences.reflow.keepParagraphs = true;
    job.preferences.encoding = engine::OutputEncoding::Utf8;
    const PreviewOutcome read = computePreview(job);
    QVERIFY2(read.failure.isEmpty(), qPrintable(read.failure));
    // The text and the page starts are handed back for reuse; the fixture has two pages.
    QVERIFY(read.text && read.pages && read.pages->starts.size() == 2);
    QCOMPARE(read.textOrigin, run::TextOrigin::Pdf);
    // The Lines tab tells what the page decided (its running head) from what a rule took.
    QVERIFY(std::any_of(read.lines.begin(), read.lines.end(), [](const PreviewLine& line) {
        // A line with a kind whose cause is the page, not a rule, is what the test looks for; one
        // is enough.
        return line.by == engine::FateCause::Page && line.kind;
    }));

    PreviewJob edited = job;
    // With the file cleared, the second run has only the text, the pages and the origin from the
    // first. Leaving out one of them would change what the formatting goes by.
    edited.file.clear();
    edited.text = read.text;
    edited.pages = read.pages;
    edited.textOrigin = read.textOrigin;
    const PreviewOutcome again = computePreview(edited);
    // Equal text and an equal number of lines show that reading from the file and reusing its text
    // lead to the same result.
    QCOMPARE(again.formatted.text(), read.formatted.text());
    QCOMPARE(again.lines.size(), read.lines.size());
}

void PreviewTest::aBrokenPatternIsMarkedWithoutABox() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    pasteSample(world);
    QLineEdit* box = world.edit(engine::ElementKind::Chapter);
    box->setFocus();
    // The group is left open, so the pattern is broken as it is while someone is still typing it.
    // It may be marked but must not open a message.
    QTest::keyClicks(box, QStringLiteral("^(A"));
    QTRY_VERIFY(!box->styleSheet().isEmpty());
    QLabel* error = label(world, QStringLiteral("previewErrorLabel"));
    QVERIFY(error->isVisible());
    // The label names the kind whose pattern failed, so the user can find the box.
    QVERIFY2(error->text().contains(QStringLiteral("項目：Chapter")), qPrintable(error->text()));
    QVERIFY(world.messages().empty());
    // The other rules still work: the result is there.
    QVERIFY(resultView(world)->toPlainText().contains(QStringLiteral("\n1. はじめに\n")));

    // Backspace turns ^(A into ^(, and the keys that follow make it ^(A), which compiles.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("A)"));
    QTRY_VERIFY(box->styleSheet().isEmpty());
    QTRY_VERIFY(!error->isVisible());
    QVERIFY(world.messages().empty());
}

// The view holds the beginning of a long result only; what the file loses is counted over
// all of it, and the clipboard gets all of it.
void PreviewTest::aLongResultIsShownFromItsBeginningAndCountedWhole_data() {
    // Both texts hold exactly two 한, one at the start and one near the end. The second lies past
    // the part shown, so a count over the view alone would miss it.
    QTest::addColumn<QString>("text");
    QString lines;
    for (int i = 0; i < 120000; ++i) lines += QStringLiteral("%1. 節\n").arg(i);
    QTest::newRow("many lines") << QStringLiteral("한 1. 節\n") + lines +
                                       QStringLiteral("한 end\n");
    // One element longer than the view: it is cut, and a character stays whole.
    QString running(kMostShownUnits - 1, u'あ');
    // 한 and the kMostShownUnits - 1 あ fill exactly kMostShownUnits units, so 😀, a pair of UTF-16
    // units, begins right at the limit.
    running += QStringLiteral("😀");
    running += QString(kMostShownUnits * 2, u'い');
    QTest::newRow("one long element") << QStringLiteral("한") + running + QStringLiteral("한\n");
}

void PreviewTest::aLongResultIsShownFromItsBeginningAndCountedWhole() {
    QFETCH(QString, text);
    PreviewJob job;
    // The job shares a constant text, so it can be passed on without a copy. Preferences stay at
    // their defaults, under which 한 and 😀 cannot be written.
    job.text = std::make_shared<const std::u16string>(text.toStdU16String());
    const PreviewOutcome outcome = computePreview(job);
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    const QString whole = outcome.formatted.text();
    // The formatted text still has the original characters; the replacement by ? belongs to the
    // file and the view.
    QCOMPARE(whole.count(u'한'), 2);
    // Makes sure the text is long enough for the test to mean something.
    QVERIFY(whole.size() > 2 * kMostShownUnits);
    QVERIFY(outcome.shownOnly);
    // One unit short of the limit is allowed, because a cut between the halves of a surrogate pair
    // has to move back by one.
    QVERIFY(outcome.shownText.size() >= kMostShownUnits - 1);
    QVERIFY(outcome.shownText.size() <= kMostShownUnits);
    // Rebuilds what the view should show from the whole result: plain line feeds, and one ? for
    // each lost character.
    QString file = whole;
    file.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'한', u'?');
    // 😀 takes two units but becomes a single ?, so it is replaced as a string and not unit by
    // unit.
    file.replace(QStringLiteral("😀"), QStringLiteral("?"));
    QVERIFY(file.startsWith(outcome.shownText));
    // The row with many lines loses the two 한, the long element 😀 as well, which makes 3.
    QCOMPARE(outcome.replaced, std::size_t{2} + (whole.contains(QStringLiteral("😀")) ? 1 : 0));
    // The text begins with 한, so the first lost position is 0.
    QCOMPARE(outcome.shownLost.front(), 0);
    // Positions are kept for the shown part only. Counting ? works because neither input has one
    // of its own.
    QCOMPARE(outcome.shownLost.size(), static_cast<std::size_t>(outcome.shownText.count(u'?')));
}

// Each row sets the mode, the output encoding and a line added to the paper, so the same extra
// line is tried where its characters are lost and where they are kept.
void PreviewTest::theResultIsWhatTheIntakeWrites_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("extra");
    QTest::newRow("normal, Shift-JIS") << 0 << false << QString();
    QTest::newRow("extended, UTF-8") << 1 << true << QString();
    // cp932 lacks these: each becomes one '?' in the file, and the preview shows that.
    QTest::newRow("characters Shift-JIS lacks") << 0 << false << QStringLiteral("한글 😀 end\n");
    QTest::newRow("the same in UTF-8") << 1 << true << QStringLiteral("한글 😀 end\n");
}

void PreviewTest::theResultIsWhatTheIntakeWrites() {
    QFETCH(int, mode);
    QFETCH(bool, utf8);
    QFETCH(QString, extra);
    WindowFixture world;
    QFile source(QStringLiteral(ZUNVELO_APP_FIXTURES "/paper-utf8.txt"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The fixture and the extra line are both UTF-8, so together they are still one valid UTF-8
    // file.
    const QString paper =
        world.writeFile(QStringLiteral("paper.txt"), source.readAll() + extra.toUtf8());
    MainWindow& window = world.open();
    window.show();
    world.modeBox()->setCurrentIndex(mode);
    world.action(utf8 ? QStringLiteral("utf8Action") : QStringLiteral("shiftJisAction"))->trigger();
    // The spy is in place before the intake starts, so the signal for this file's preview cannot
    // be missed.
    QSignalSpy shown(window.findChild<PreviewPanel*>(QStringLiteral("previewPanel")),
                     &PreviewPanel::shown);
    takeIn(window, {paper});
    QCOMPARE(world.rows(), QStringList{paper + QStringLiteral("|o")});
    QTRY_VERIFY(!shown.isEmpty());

    // The file is read back in the encoding it was written with, so a ? in it was put there by the
    // writing and not by this reading.
    QString written =
        decodedFile(world.folder() + QStringLiteral("/paper.整形済.txt"), utf8 ? 65001 : 932);
    // The view's plain text has bare line feeds, so the file's CR LF are reduced before the two
    // are compared.
    written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Keeps a missing file from passing: decodedFile would then give a text without a line end.
    QVERIFY(written.contains(u'\n'));
    QCOMPARE(resultView(world)->toPlainText(), written);
    const QString note = label(world, QStringLiteral("previewNoteLabel"))->text();
    if (!extra.isEmpty() && !utf8) {
        QVERIFY(written.contains(QStringLiteral("?? ? end")));
        QVERIFY2(note.contains(QStringLiteral("：3")), qPrintable(note));
        QCOMPARE(resultView(world)->extraSelections().size(), 3);
    } else {
        QCOMPARE(resultView(world)->extraSelections().size(), 0);
    }
    // The row in the list must speak of replacements in exactly the case where there were some.
    QCOMPARE(world.note(0).contains(QStringLiteral("? に置換")), !extra.isEmpty() && !utf8);
    if (!extra.isEmpty() && !utf8)  // and names them, the most frequent first
        QVERIFY2(world.note(0).contains(QStringLiteral("3 文字を ? に置換（글 U+AE00 ×1、"
                                                       "한 U+D55C ×1、😀 U+1F600 ×1）")),
                 qPrintable(world.note(0)));
}

// The same shortcut has two meanings that depend on the focus: with the list focused it pastes and
// formats, and in an edit box it inserts text. The test tries both and then copies the last result
// again.
void PreviewTest::pasteFormatsAndCopyCopiesAgain() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Ctrl+V with the list focused pastes and formats; nothing is written anywhere.
    clipboard->setText(kSample);
    world.resultList()->setFocus();
    QTest::keyClick(world.resultList(), Qt::Key_V, Qt::ControlModifier);
    const QString formatted = QStringLiteral(
        "12 情報処理学会論文誌 2024\n1. はじめに\n"
        "本研究では、論文から取り出したテキストに残る不要な改行を取り除く。\n--12\n\n");
#ifdef Q_OS_WIN  // where the clipboard keeps the lines' CR LF
    const QString onClipboard = QString(formatted).replace(u'\n', QStringLiteral("\r\n"));
#else
    const QString onClipboard = formatted;
#endif
    // The result replaces the pasted text on the clipboard once formatting is done. The view is
    // read after that and has plain line feeds on every platform.
    QTRY_COMPARE(clipboard->text(), onClipboard);
    QCOMPARE(resultView(world)->toPlainText(), formatted);
    QCOMPARE(world.rows(), QStringList{QStringLiteral("clipboard|o")});
    QVERIFY(!world.note(0).isEmpty());
    // The fixture's folder is where an intake would put its file, so an empty folder shows that
    // nothing was written.
    QVERIFY(QDir(world.folder()).isEmpty());

    // In an edit box Ctrl+V stays the box's own paste.
    clipboard->setText(QStringLiteral("^第"));
    world.edit(engine::ElementKind::Chapter)->setFocus();
    QTest::keyClick(world.edit(engine::ElementKind::Chapter), Qt::Key_V, Qt::ControlModifier);
    // The box was empty, so it now holds just the pasted text, and the unchanged rows below show
    // that no formatting ran.
    QCOMPARE(world.edit(engine::ElementKind::Chapter)->text(), QStringLiteral("^第"));
    QCOMPARE(world.rows(), QStringList{QStringLiteral("clipboard|o")});

    // Puts another text on the clipboard first; otherwise the old content would make the next
    // check pass even if the shortcut did nothing.
    clipboard->setText(QStringLiteral("something else"));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), onClipboard);
}

void PreviewTest::clipboardLineEndsInOnePass_data() {
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("onClipboard");
    // On Windows the text is expected unchanged, so both columns get the input and unixOut is not
    // used there.
    const auto row = [](const char* name, const QString& in,
                        [[maybe_unused]] const QString& unixOut) {
#ifdef Q_OS_WIN
        QTest::newRow(name) << in << in;
#else
        QTest::newRow(name) << in << unixOut;
#endif
    };
    row("empty", QString(), QString());
    row("lines", QStringLiteral("一\r\n二\r\n"), QStringLiteral("一\n二\n"));
    row("a lone CR stays", QStringLiteral("a\rb\r"), QStringLiteral("a\rb\r"));
    // Only the CR directly before the LF goes. A second pass would find the new CR LF and remove
    // the other CR too, giving "a\nb".
    row("CR before CR LF", QStringLiteral("a\r\r\nb"), QStringLiteral("a\r\nb"));
    row("a lone LF stays", QStringLiteral("a\nb"), QStringLiteral("a\nb"));
}

void PreviewTest::clipboardLineEndsInOnePass() {
    QFETCH(QString, formatted);
    QFETCH(QString, onClipboard);
    QCOMPARE(clipboardLineEnds(formatted), onClipboard);
}

// Converted off the window's thread, a long result still reaches the clipboard whole,
// and the row says so only then.
void PreviewTest::aLargePasteReachesTheClipboardWhole() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    QClipboard* clipboard = QGuiApplication::clipboard();
    QString pasted;
    // Every line is a numbered heading, so none is joined to the next and the lines can be counted
    // in the result.
    for (int i = 0; i < 200000; ++i) pasted += QStringLiteral("%1. 節\n").arg(i);
    clipboard->setText(pasted);
    world.action(QStringLiteral("pasteAndFormatAction"))->trigger();
    // The wait is 30 seconds, since 200000 lines can take longer than the usual limit. The row
    // appears after the clipboard is filled, so the text can be read at once.
    QTRY_COMPARE_WITH_TIMEOUT(world.rows(), QStringList{QStringLiteral("clipboard|o")}, 30000);
    QString text = clipboard->text();
#ifdef Q_OS_WIN  // the lines keep their CR LF there
    // 200000 headings have a line end each, and the result closes with one more.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 200001);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    // Both ends are checked, so a result cut short on its way to the clipboard would fail.
    QVERIFY(text.startsWith(QStringLiteral("0. 節\n1. 節\n")));
    QVERIFY(text.endsWith(QStringLiteral("199999. 節\n\n")));
    QVERIFY(!text.contains(u'\r'));
}

void PreviewTest::aClipboardWithoutTextChangesNothing_data() {
    QTest::addColumn<bool>("image");
    QTest::newRow("empty") << false;
    QTest::newRow("a picture") << true;
}

void PreviewTest::aClipboardWithoutTextChangesNothing() {
    QFETCH(bool, image);
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-utf8.txt"));
    MainWindow& window = world.open();
    window.show();
    // An earlier intake leaves a row and a preview, so there is something that the failed paste
    // could wrongly change.
    takeIn(window, {paper});
    QTRY_VERIFY(!resultView(world)->toPlainText().isEmpty());
    const QString before = resultView(world)->toPlainText();

    QClipboard* clipboard = QGuiApplication::clipboard();
    if (image) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard->setImage(picture);
    } else {
        clipboard->clear();
    }
    world.action(QStringLiteral("pasteAndFormatAction"))->trigger();
    // The note is read without waiting: it has to be set by the time the action returns.
    const QString note = label(world, QStringLiteral("windowNoteLabel"))->text();
    QVERIFY2(note.contains(QStringLiteral("テキストがありません")), qPrintable(note));
    QCOMPARE(world.rows(), QStringList{paper + QStringLiteral("|o")});
    QCOMPARE(resultView(world)->toPlainText(), before);
    const QMimeData* left = clipboard->mimeData();
    // A cleared clipboard may have no data object, so null is tested first. The picture has to be
    // there still, while the empty clipboard must not have gained one.
    QCOMPARE(left != nullptr && left->hasImage(), image);
    QVERIFY(world.messages().empty());
}

void PreviewTest::previewFileReadsWithTheChosenCodePageAndWritesNothing() {
    WindowFixture world;
    const QString paper = world.copyFixture(QStringLiteral("paper-sjis.txt"));
    MainWindow& window = world.open();
    window.show();
    // Hidden first, so that finding the panel visible below proves the action brought it back.
    window.setPreviewShown(false);
    // Kept for the comparison at the end, since choosing 932 in this dialog must not reach the
    // next intake.
    const int codePage = window.requestedCodePage();
    OpenDialog::setNextCodePage(932);
    OpenDialog::setNextFileName(paper);
    world.action(QStringLiteral("previewFileAction"))->trigger();

    QVERIFY(window.findChild<QWidget*>(QStringLiteral("previewPanel"))->isVisible());
    // The heading can be found only if the bytes were read as 932, and the text comes later than
    // the panel, so it is polled.
    QTRY_VERIFY(resultView(world)->toPlainText().contains(QStringLiteral("\n1. はじめに\n")));
    QCOMPARE(lineKind(world, 1), QStringLiteral("Section"));
    // Only a look: no file, no row, and the next intake's code page is as it was.
    QCOMPARE(QDir(world.folder()).entryList(QDir::Files),
             QStringList{QStringLiteral("paper-sjis.txt")});
    QVERIFY(world.rows().isEmpty());
    QCOMPARE(window.requestedCodePage(), codePage);
}

// The edits after a file's first preview reuse its text; a text file's must still be
// formatted as a text file (its spaces between Japanese characters kept), not as pasted.
void PreviewTest::aTextFileStaysATextFileForTheEditsAfterIt() {
    WindowFixture world;
    // The name has a space between 藤 and 健, the kind of space that tells the two treatments apart.
    const QString paper = world.writeFile(
        QStringLiteral("paper.txt"), QStringLiteral("1. はじめに\n佐藤 健による研究。\n").toUtf8());
    MainWindow& window = world.open();
    window.show();
    OpenDialog::setNextCodePage(65001);
    OpenDialog::setNextFileName(paper);
    world.action(QStringLiteral("previewFileAction"))->trigger();
    QTRY_VERIFY(resultView(world)->toPlainText().contains(QStringLiteral("\n佐藤 健による")));

    // Changing the mode makes the window compute a new preview from the text it already has.
    world.modeBox()->setCurrentIndex(1);
    // The sec mark exists only in the new result, so once it is seen the next check can read the
    // view without waiting.
    QTRY_VERIFY(resultView(world)->toPlainText().contains(QStringLiteral("sec\t1. はじめに\n")));
    QVERIFY2(resultView(world)->toPlainText().contains(QStringLiteral("\t佐藤 健による")),
             qPrintable(resultView(world)->toPlainText()));
}

// Changes several preferences, saves, and looks at two things: that none of them got among the
// rules' keys, and that the next window takes them up.
void PreviewTest::preferencesLeaveTheSavedSectionsAlone() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    world.action(QStringLiteral("utf8Action"))->trigger();
    world.action(QStringLiteral("keepParagraphsAction"))->trigger();
    // The two switches for text from fonts start on; one is turned off.
    QVERIFY(world.action(QStringLiteral("nearestCharactersAction"))->isChecked());
    QVERIFY(world.action(QStringLiteral("joinJapaneseSpacesAction"))->isChecked());
    // This switch starts on, so triggering it turns it off; the one above it is left alone to show
    // that the two are stored separately.
    world.action(QStringLiteral("nearestCharactersAction"))->trigger();
    world.action(QStringLiteral("showPreviewAction"))->trigger();  // hidden
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("previewPanel"))->isVisible());
    window.saveAndAccept();

    // The rules' file holds the mode and each kind's two values, nothing more.
    QSettings rules(QStringLiteral("zunvelo"), QStringLiteral("app_tests"));
    QStringList expected{QStringLiteral("Mode/Selected")};
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        const QString name = QString::fromLatin1(info.name.data(), info.name.size());
        // Two keys for each kind, besides the single one for the mode.
        expected << name + QStringLiteral("/RegularExpression") << name + QStringLiteral("/Use");
    }
    QStringList keys = rules.allKeys();
    // Both lists are sorted, because the settings return their keys in an order of their own.
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);

    // ... and the next window starts as this one was left.
    world.open();
    QVERIFY(world.action(QStringLiteral("utf8Action"))->isChecked());
    QVERIFY(world.action(QStringLiteral("keepParagraphsAction"))->isChecked());
    // This one was never touched and must still be off, so saving the others did not switch it on.
    QVERIFY(!world.action(QStringLiteral("latinWordsAction"))->isChecked());
    QVERIFY(!world.action(QStringLiteral("nearestCharactersAction"))->isChecked());
    QVERIFY(world.action(QStringLiteral("joinJapaneseSpacesAction"))->isChecked());
    QVERIFY(!world.action(QStringLiteral("showPreviewAction"))->isChecked());
    // A child counts as visible only when its window is shown, so without this the last check
    // would pass for any panel.
    world.window->show();
    QVERIFY(!world.window->findChild<QWidget*>(QStringLiteral("previewPanel"))->isVisible());
}

}  // namespace zunvelo::app::testing
