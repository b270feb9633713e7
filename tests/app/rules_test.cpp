// The window's helpers for writing rules, driven through its menus.
#include "rules_test.h"

#include "app/line_marks_model.h"
#include "app/preview_panel.h"
#include "app/rule_proposal_dialog.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace zunvelo::app::testing {
namespace {

// Two chapter headings, a line that only mentions a chapter, and running text.
const QString kChapters = QStringLiteral("第1章 序論\n"
                                         "本章では研究の背景を述べる。\n"
                                         "第1章で述べたように、ここで扱う。\n"
                                         "第2章 関連研究\n"
                                         "先行研究を概観する。\n");

QTableView* linesView(const WindowFixture& world) {
    return world.window->findChild<QTableView*>(QStringLiteral("previewLinesView"));
}

QString lineKind(const WindowFixture& world, int row) {
    return linesView(world)->model()->index(row, LineMarksModel::KindColumn).data().toString();
}

void pasteChapters(WindowFixture& world) {
    QGuiApplication::clipboard()->setText(kChapters);
    world.action(QStringLiteral("pasteAndFormatAction"))->trigger();
    QTRY_COMPARE(world.rows(), QStringList{QStringLiteral("clipboard|o")});
    QTRY_COMPARE(linesView(world)->model()->rowCount(), 5);
}

// Selects the rows and picks the menu entry whose text is `entry`, as the shortcut does.
void chooseFromRuleMenu(WindowFixture& world, const QList<int>& rows, const QString& entry) {
    QTableView* view = linesView(world);
    view->selectionModel()->setCurrentIndex(view->model()->index(rows.front(), 0),
                                            QItemSelectionModel::Clear);
    for (const int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    bool found = false;
    PreviewPanel::answerNextMenuWith([&](QMenu& menu) {
        const QList<QAction*> actions = menu.findChildren<QAction*>();
        for (QAction* action : actions)
            if (action->text() == entry) {
                found = true;
                action->trigger();
                return;
            }
    });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QVERIFY2(found, qPrintable(entry));
}

}  // namespace

// One heading marked: the proposal takes the other heading too, not the line that only
// mentions a chapter; a second round that marks a taken line as not a chapter drops it,
// and what is accepted lands in the box, checked, and takes the lines in the preview.
void RulesTest::aRuleFromMarkedLinesGoesIntoTheBox() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    pasteChapters(world);
    QVERIFY(!world.check(ElementKind::Chapter)->isChecked());

    QString proposed;
    std::vector<std::size_t> others;
    std::vector<std::size_t> afterRound;
    RuleProposalDialog::answerNextWith([&](RuleProposalDialog& dialog) {
        proposed = dialog.pattern();
        others = dialog.othersTaken();
        if (dialog.markedTaken() != 1) return int(QDialog::Rejected);
        // The user decides the second heading is not wanted after all.
        dialog.excludeAndProposeAgain({3});
        afterRound = dialog.othersTaken();
        return int(QDialog::Accepted);
    });
    chooseFromRuleMenu(world, {0}, QStringLiteral("これを Chapter に"));
    QVERIFY(!proposed.isEmpty());
    QCOMPARE(others, std::vector<std::size_t>{3});
    QVERIFY(afterRound.empty());
    const QString accepted = world.edit(ElementKind::Chapter)->text();
    QVERIFY(!accepted.isEmpty());
    QVERIFY(world.check(ElementKind::Chapter)->isChecked());
    QTRY_COMPARE(lineKind(world, 0), QStringLiteral("Chapter"));
    QVERIFY(lineKind(world, 3) != QStringLiteral("Chapter"));

    // The marks add up: the second heading marked after all gives a rule for both.
    RuleProposalDialog::answerNextWith([&](RuleProposalDialog& dialog) {
        return dialog.markedTaken() == 2 && dialog.othersTaken().empty() ? int(QDialog::Accepted)
                                                                         : int(QDialog::Rejected);
    });
    chooseFromRuleMenu(world, {3}, QStringLiteral("これを Chapter に"));
    QTRY_COMPARE(lineKind(world, 3), QStringLiteral("Chapter"));
    QVERIFY(lineKind(world, 2) != QStringLiteral("Chapter"));
    QVERIFY(world.messages().empty());
}

// Cancelled, or edited into a pattern that does not compile: nothing changes.
void RulesTest::aCancelledProposalLeavesTheBoxAlone() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    pasteChapters(world);
    world.edit(ElementKind::Title)->setText(QStringLiteral("^mine$"));
    QString summary;
    RuleProposalDialog::answerNextWith([&](RuleProposalDialog& dialog) {
        dialog.setPattern(QStringLiteral("^(第"));
        summary = dialog.summary();
        return int(QDialog::Rejected);
    });
    chooseFromRuleMenu(world, {0, 3}, QStringLiteral("これを Title に"));
    QCOMPARE(summary, RuleProposalDialog::tr("この正規表現は解釈できません。"));
    QCOMPARE(world.edit(ElementKind::Title)->text(), QStringLiteral("^mine$"));
    QVERIFY(!world.check(ElementKind::Title)->isChecked());
}

}  // namespace zunvelo::app::testing
