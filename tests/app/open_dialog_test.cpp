// The Open dialog's encoding panel: the code page list in its own order, the preset
// automatic entry, the selection text handed back, and the disabled controls.
#include "open_dialog_test.h"

#include "window_fixture.h"

#include "decode/code_page_list.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace zunvelo::app::testing {
namespace {

const QString kAutomatic = QStringLiteral("50001: 自動判別");

}  // namespace

void OpenDialogTest::encodingListHoldsTheCodePagesInListOrder() {
    QString selection;
    OpenDialog dialog(QString(), QString(), QStringLiteral("すべてのファイル (*.*)"), nullptr);
    dialog.m_selectionText = &selection;
    dialog.initialise();

    QComboBox* list = encodingList(dialog);
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), 154);
    QCOMPARE(list->itemText(0), kAutomatic);
    QCOMPARE(list->itemText(2), QStringLiteral("932: Japanese (Shift-JIS)"));
    QCOMPARE(list->itemText(153), QStringLiteral("1252: Western European (Windows)"));
    int index = 0;
    for (const auto& entry : decode::codePageList()) {
        QCOMPARE(list->itemText(index),
                 QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
        ++index;
    }
    QCOMPARE(list->currentText(), kAutomatic);
    QCOMPARE(selection, kAutomatic);
}

void OpenDialogTest::selectionTextFollowsTheChosenEntry() {
    WindowFixture world;
    world.open();
    QStringList seenAtOpening;
    QStringList handedBack;
    world.answerFileDialog = [&](OpenDialog& dialog) {
        seenAtOpening << encodingList(dialog)->currentText() + u'|' + *dialog.m_selectionText;
        if (seenAtOpening.size() == 1) {
            QComboBox* list = encodingList(dialog);
            list->setCurrentIndex(list->findText(QStringLiteral("1201: Unicode (Big-Endian)")));
        }
        handedBack << *dialog.m_selectionText;
        return int(QDialog::Rejected);
    };
    world.window->openFile();
    world.window->openFile();

    // Every opening presets the automatic entry, whatever the previous one chose.
    QCOMPARE(seenAtOpening, QStringList({kAutomatic + u'|' + kAutomatic,
                                         kAutomatic + u'|' + kAutomatic}));
    QCOMPARE(handedBack, QStringList({QStringLiteral("1201: Unicode (Big-Endian)"), kAutomatic}));
}

void OpenDialogTest::lineBreakAndByteOrderMarkAreDisabled() {
    QString selection;
    OpenDialog dialog(QString(), QString(), QStringLiteral("すべてのファイル (*.*)"), nullptr);
    dialog.m_selectionText = &selection;
    dialog.initialise();

    auto* byteOrderMark = dialog.findChild<QCheckBox*>(QStringLiteral("markCheck"));
    auto* lineBreaks = dialog.findChild<QComboBox*>(QStringLiteral("lineBreakBox"));
    auto* lineBreakLabel = dialog.findChild<QLabel*>(QStringLiteral("lineBreakLabel"));
    QVERIFY(byteOrderMark && lineBreaks && lineBreakLabel);
    QVERIFY(!byteOrderMark->isEnabled());
    QVERIFY(!lineBreaks->isEnabled());
    QVERIFY(!lineBreakLabel->isEnabled());
    QCOMPARE(lineBreaks->currentIndex(), -1);
    QCOMPARE(byteOrderMark->text(), QStringLiteral("BOMをつける(&G)"));
    QVERIFY(encodingList(dialog)->isEnabled());
}

}  // namespace zunvelo::app::testing
