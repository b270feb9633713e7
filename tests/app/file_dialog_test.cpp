// The Open dialog's encoding panel: the code page list in its own order, the preset
// automatic entry, the selection text handed back, and the disabled controls.
#include "file_dialog_test.h"

#include "window_fixture.h"

#include "decode/code_page_list.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace zunvelo::app::testing {
namespace {

// The full row text, number included: the tests expect the selection text to equal it exactly, not
// just the code page number.
const QString kAutomatic = QStringLiteral("50001: 自動判別");

}  // namespace

void FileDialogTest::encodingListHoldsTheCodePagesInListOrder() {
    QString selection;
    CFileDialog2 dialog(QString(), QString(), QStringLiteral("すべてのファイル (*.*)"), nullptr);
    // Set before OnInitDialog, which has to write the preset entry's text through this pointer for
    // the last check to hold.
    dialog.m_pSelectionText = &selection;
    dialog.OnInitDialog();

    QComboBox* list = encodingList(dialog);
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), 154);
    QCOMPARE(list->itemText(0), kAutomatic);
    QCOMPARE(list->itemText(2), QStringLiteral("932: Japanese (Shift-JIS)"));
    QCOMPARE(list->itemText(153), QStringLiteral("1252: Western European (Windows)"));
    // Walking the source list alone would miss surplus rows at the end of the box; the count of
    // 154 checked above rules those out.
    int index = 0;
    for (const auto& entry : decode::codePageList()) {
        QCOMPARE(list->itemText(index),
                 QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
        ++index;
    }
    QCOMPARE(list->currentText(), kAutomatic);
    QCOMPARE(selection, kAutomatic);
}

void FileDialogTest::selectionTextFollowsTheChosenEntry() {
    WindowFixture world;
    world.open();
    QStringList seenAtOpening;
    QStringList handedBack;
    // Runs once per OnFileOpen: the first run picks another entry, the second leaves the box alone
    // and so shows whether that choice carried over.
    world.answerFileDialog = [&](CFileDialog2& dialog) {
        seenAtOpening << encodingList(dialog)->currentText() + u'|' + *dialog.m_pSelectionText;
        if (seenAtOpening.size() == 1) {
            QComboBox* list = encodingList(dialog);
            // If the text were missing, findText would give -1 and clear the box, and the
            // comparison of handedBack would fail.
            list->setCurrentIndex(list->findText(QStringLiteral("1201: Unicode (Big-Endian)")));
        }
        // Read before the dialog is answered, so the text must follow the list at once and not
        // wait for acceptance.
        handedBack << *dialog.m_pSelectionText;
        return int(QDialog::Rejected);
    };
    world.window->OnFileOpen();
    world.window->OnFileOpen();

    // Every opening presets the automatic entry, whatever the previous one chose.
    QCOMPARE(seenAtOpening, QStringList({kAutomatic + u'|' + kAutomatic,
                                         kAutomatic + u'|' + kAutomatic}));
    QCOMPARE(handedBack, QStringList({QStringLiteral("1201: Unicode (Big-Endian)"), kAutomatic}));
}

void FileDialogTest::lineBreakAndByteOrderMarkAreDisabled() {
    QString selection;
    CFileDialog2 dialog(QString(), QString(), QStringLiteral("すべてのファイル (*.*)"), nullptr);
    dialog.m_pSelectionText = &selection;
    dialog.OnInitDialog();

    auto* byteOrderMark = dialog.findChild<QCheckBox*>(QStringLiteral("check1017"));
    auto* lineBreaks = dialog.findChild<QComboBox*>(QStringLiteral("combo1051"));
    auto* lineBreakLabel = dialog.findChild<QLabel*>(QStringLiteral("label1053"));
    // findChild gives null when name or type does not match; QVERIFY then leaves the test before
    // the pointers are used.
    QVERIFY(byteOrderMark && lineBreaks && lineBreakLabel);
    QVERIFY(!byteOrderMark->isEnabled());
    QVERIFY(!lineBreaks->isEnabled());
    QVERIFY(!lineBreakLabel->isEnabled());
    // -1 is QComboBox's index for no current entry.
    QCOMPARE(lineBreaks->currentIndex(), -1);
    QCOMPARE(byteOrderMark->text(), QStringLiteral("BOMをつける(&G)"));
    // A child of a disabled parent also reports itself disabled, so this shows that the panel as a
    // whole is still usable.
    QVERIFY(encodingList(dialog)->isEnabled());
}

}  // namespace zunvelo::app::testing
