// The Open dialog's encoding panel: the code page list in its own order, the preset
// automatic entry, the chosen code page handed back as its number, and the disabled
// controls.
#include "open_dialog_test.h"

#include "window_fixture.h"

#include "decode/code_page_list.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QTest>

namespace zunvelo::app::testing {
namespace {

// Written out here, not taken from the decoder's list, so a change to that entry is noticed.
const QString kAutomatic = QStringLiteral("50001: 自動判別");

// Gives null when the dialog has no child of that name, which is why the first test checks the
// result before using it.
QComboBox* encodingBox(const OpenDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("encodingBox"));
}

}  // namespace

void OpenDialogTest::encodingListHoldsTheCodePagesInListOrder() {
    const OpenDialog dialog;
    QComboBox* list = encodingBox(dialog);
    QVERIFY(list != nullptr);
    // 154 entries take the indexes 0 to 153. These fixed checks pin the list itself; the loop
    // below only shows that the box agrees with it and would follow any change.
    QCOMPARE(list->count(), 154);
    QCOMPARE(list->itemText(0), kAutomatic);
    QCOMPARE(list->itemText(2), QStringLiteral("932: Japanese (Shift-JIS)"));
    QCOMPARE(list->itemText(153), QStringLiteral("1252: Western European (Windows)"));
    int index = 0;
    for (const auto& entry : decode::codePageList()) {
        QCOMPARE(list->itemText(index),
                 QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
        // The number travels as the item's data, so the choice need not be parsed from the text.
        QCOMPARE(list->itemData(index).toInt(), entry.codePage);
        ++index;
    }
    QCOMPARE(list->currentText(), kAutomatic);
    QCOMPARE(dialog.selectedCodePage(), decode::kAutomaticCodePage);
}

void OpenDialogTest::everyOpeningStartsOnTheAutomaticEntry() {
    WindowFixture world;
    const QString sjis = world.copyFixture(QStringLiteral("paper-sjis.txt"));
    world.open();

    // Read as UTF-8 by choice ...
    OpenDialog::setNextCodePage(65001);
    OpenDialog::setNextFileName(sjis);
    openIn(*world.window);
    // A code page chosen by hand stays as the one requested.
    QCOMPARE(world.window->requestedCodePage(), 65001);
    QVERIFY2(world.note(0).startsWith(u"65001: "), qPrintable(world.note(0)));

    // ... and the next dialog, answered without touching the list, detects Shift-JIS.
    OpenDialog::setNextFileName(sjis);
    // No code page is set for this dialog. Had the 65001 from before been kept, the file would be
    // read as UTF-8 again; instead detection runs and leaves its result, 932, as the requested
    // code page.
    openIn(*world.window);
    QCOMPARE(world.window->requestedCodePage(), 932);
    QCOMPARE(world.note(0), QStringLiteral("932: Japanese (Shift-JIS)"));
}

void OpenDialogTest::lineBreakAndByteOrderMarkAreDisabled() {
    const OpenDialog dialog;
    auto* byteOrderMark = dialog.findChild<QCheckBox*>(QStringLiteral("markCheck"));
    auto* lineBreaks = dialog.findChild<QComboBox*>(QStringLiteral("lineBreakBox"));
    auto* lineBreakLabel = dialog.findChild<QLabel*>(QStringLiteral("lineBreakLabel"));
    // Checked together before the first use, since a renamed child would give a null pointer.
    QVERIFY(byteOrderMark && lineBreaks && lineBreakLabel);
    QVERIFY(!byteOrderMark->isEnabled());
    QVERIFY(!lineBreaks->isEnabled());
    QVERIFY(!lineBreakLabel->isEnabled());
    // With index -1 the box shows no line break at all.
    QCOMPARE(lineBreaks->currentIndex(), -1);
    QCOMPARE(byteOrderMark->text(), QStringLiteral("BOMをつける(&G)"));
    // Shows that the controls are disabled one by one and not with their whole panel.
    QVERIFY(encodingBox(dialog)->isEnabled());
}

void OpenDialogTest::theFilterOffersTextAndPdfFilesFirst() {
    OpenDialog dialog;
    const QString allFiles = QStringLiteral("すべてのファイル (*.*)");
    QCOMPARE(dialog.nameFilters(),
             QStringList({QStringLiteral("テキストと PDF のファイル (*.txt *.pdf)"), allFiles}));
    // This model and the filter box below are parts of Qt's own dialog; a native one would not
    // have them.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    // The first filter is in force from the start, reduced to the patterns within its parentheses.
    QCOMPARE(model->nameFilters(), QStringList({QStringLiteral("*.txt"), QStringLiteral("*.pdf")}));

    // Choosing all files, as the user does in the list of filters, shows names without a dot.
    auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(filters != nullptr);
    // Setting the index in code does not emit the signals of a user's choice, so the test emits
    // both itself.
    filters->setCurrentIndex(1);
    emit filters->activated(1);
    emit filters->textActivated(allFiles);
    // The model gets "*", because "*.*" would ask for a dot in the name.
    QCOMPARE(model->nameFilters(), QStringList({QStringLiteral("*")}));
}

}  // namespace zunvelo::app::testing
