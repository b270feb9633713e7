// The window's layout: whole captions at its smallest, growth where the user needs room.
#include "layout_test.h"

#include "window_fixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace zunvelo::app::testing {
namespace {

// Every caption fits its control: the text's own width beside the control's.
void verifyCaptionsWhole(const MainWindow& window) {
    // A failing QVERIFY records the failure and returns from this helper alone; the calling slot
    // goes on.
    const QWidget* rows = window.findChild<QWidget*>(QStringLiteral("clientArea"));
    QVERIFY(rows != nullptr);
    for (const QAbstractButton* box : rows->findChildren<QAbstractButton*>()) {
        // The parent decides whether a control is meant to be seen: under a hidden parent it is
        // skipped, while a hidden control in a visible parent fails the next check.
        if (!box->parentWidget()->isVisible()) continue;  // the progress row between intakes
        const QString what = box->objectName() + QStringLiteral(" ") + box->text();
        QVERIFY2(box->isVisible() && box->sizeHint().width() <= box->width(), qPrintable(what));
        QVERIFY2(box->sizeHint().height() <= box->height(), qPrintable(what));
    }
    for (const QLabel* label : rows->findChildren<QLabel*>()) {
        if (!label->parentWidget()->isVisible()) continue;
        // The text is measured as a single line against the label's inner rectangle, so a caption
        // that needs wrapping fails.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->isVisible() && textWidth <= label->contentsRect().width(),
                 qPrintable(label->text()));
    }
}

}  // namespace

void LayoutTest::everyCaptionIsWholeAtTheSmallestSize() {
    // Each variant gets a fixture and a window of its own, so nothing carries over from the first
    // pass.
    for (const bool preview : {true, false}) {
        WindowFixture world;
        MainWindow& window = world.open();
        window.setPreviewShown(preview);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(window.minimumSize());
        // The window system may apply the resize later, so the size is polled before anything is
        // measured.
        QTRY_COMPARE(window.size(), window.minimumSize());
        verifyCaptionsWhole(window);
        // Every control keeps room to be used.
        for (const engine::ElementKind kind : engine::kWindowRowOrder)
            QVERIFY(world.edit(kind)->width() >= world.edit(kind)->minimumSizeHint().width());
        QVERIFY(world.resultList()->height() > world.edit(engine::ElementKind::Title)->height());
        QVERIFY(world.resultList()->geometry().bottom() <
                world.resultList()->parentWidget()->height());
        // This reads as "visible only if preview is true": it can fail in the pass with the
        // preview off only.
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("previewPanel"))->isVisible() ||
                preview);
    }
}

void LayoutTest::editBoxesGrowWithTheWidthAndTheListWithTheHeight() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* preview = window.findChild<QWidget*>(QStringLiteral("previewPanel"));
    const int editWidth = world.edit(engine::ElementKind::Title)->width();
    const int listHeight = world.resultList()->height();
    const int previewHeight = preview->height();
    // The sizes read above are the baseline for this growth of 300 by 200.
    window.resize(window.width() + 300, window.height() + 200);
    QTRY_VERIFY(world.edit(engine::ElementKind::Title)->width() > editWidth);
    // List and preview must each gain 150 of the 200 added. Together that is 300, so they cannot
    // be stacked and share the height.
    QVERIFY(world.resultList()->height() >= listHeight + 150);
    QVERIFY(preview->height() >= previewHeight + 150);
    QCOMPARE(world.edit(engine::ElementKind::Sentence)->width(),
             world.edit(engine::ElementKind::Title)->width());
    verifyCaptionsWhole(window);
}

// At the first size, with or without the preview: "Result" whole, the three columns
// within the list, and room for the reason in the note.
void LayoutTest::theResultListsColumnsFitAtTheDefaultSize() {
    for (const bool preview : {true, false}) {
        WindowFixture world;
        MainWindow& window = world.open();
        window.setPreviewShown(preview);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* list = world.resultList();
        const QHeaderView* header = list->header();
        // The viewport leaves out the frame and any vertical scroll bar, so this is the width the
        // columns really have.
        const int shown = list->viewport()->width();
        QVERIFY(header->sectionSize(1) >=
                header->fontMetrics().horizontalAdvance(list->headerItem()->text(1)));
        QVERIFY(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) <= shown);
        // The note column needs a third of the visible width, rounded down: of 400, at least 133.
        QVERIFY2(header->sectionSize(2) >= shown / 3, qPrintable(QString::number(shown)));
    }
}

}  // namespace zunvelo::app::testing
