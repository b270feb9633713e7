// The window's helpers for writing rules, driven through its menus.
#include "rules_test.h"

#include "app/help_window.h"
#include "app/line_marks_model.h"
#include "app/preview_panel.h"
#include "app/rule_file_dialog.h"
#include "app/rule_proposal_dialog.h"
#include "app/window_language.h"
#include "settings/preferences_store.h"
#include "settings/rule_preset.h"
#include "version.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>

#include <set>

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

// Every text the user can see on `root` and the widgets in it, with where it stands: captions,
// tooltips, menu entries, tabs, column headings, the entries of boxes and lists.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    const auto add = [&texts](const QObject& where, const QString& text) {
        if (!text.isEmpty()) texts << where.objectName() + u'|' + text;
    };
    const auto addModel = [&](const QObject& where, const QAbstractItemModel& model) {
        for (int column = 0; column < model.columnCount(); ++column)
            add(where, model.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < std::min(model.rowCount(), 50); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                add(where, model.index(row, column).data(Qt::ToolTipRole).toString());
    };
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        add(*widget, widget->toolTip());
        if (widget->isWindow()) add(*widget, widget->windowTitle());
        for (const QAction* action : widget->actions()) {
            add(*action, action->text());
            if (action->toolTip() != QString(action->text()).remove(u'&'))
                add(*action, action->toolTip());
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) add(*label, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(*button, button->text());
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) add(*menu, menu->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            add(*edit, edit->placeholderText());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i) add(*tabs, tabs->tabText(i));
        if (const auto* box = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i) add(*box, box->itemText(i));
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            if (view->model() != nullptr) addModel(*view, *view->model());
    }
    return texts;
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
    QVERIFY(!world.check(engine::ElementKind::Chapter)->isChecked());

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
    const QString accepted = world.edit(engine::ElementKind::Chapter)->text();
    QVERIFY(!accepted.isEmpty());
    QVERIFY(world.check(engine::ElementKind::Chapter)->isChecked());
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
    world.edit(engine::ElementKind::Title)->setText(QStringLiteral("^mine$"));
    QString summary;
    RuleProposalDialog::answerNextWith([&](RuleProposalDialog& dialog) {
        dialog.setPattern(QStringLiteral("^(第"));
        summary = dialog.summary();
        return int(QDialog::Rejected);
    });
    chooseFromRuleMenu(world, {0, 3}, QStringLiteral("これを Title に"));
    QCOMPARE(summary, RuleProposalDialog::tr("この正規表現は解釈できません。"));
    QCOMPARE(world.edit(engine::ElementKind::Title)->text(), QStringLiteral("^mine$"));
    QVERIFY(!world.check(engine::ElementKind::Title)->isChecked());
}

// Marked "not this kind" first, the second heading stays out of the rule the first gives.
void RulesTest::linesMarkedNotOfAKindStayOutOfItsRule() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    pasteChapters(world);
    chooseFromRuleMenu(world, {3}, QStringLiteral("Chapter ではない"));
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("windowNoteLabel"))
                ->text()
                .contains(QStringLiteral("Chapter")));
    std::set<std::size_t> excluded;
    std::vector<std::size_t> others{99};
    RuleProposalDialog::answerNextWith([&](RuleProposalDialog& dialog) {
        excluded = dialog.excluded();
        others = dialog.othersTaken();
        return int(QDialog::Accepted);
    });
    chooseFromRuleMenu(world, {0}, QStringLiteral("これを Chapter に"));
    QCOMPARE(excluded, std::set<std::size_t>{3});
    QVERIFY(others.empty());
    QTRY_COMPARE(lineKind(world, 0), QStringLiteral("Chapter"));
    QVERIFY(lineKind(world, 3) != QStringLiteral("Chapter"));
}

// A ready rule set replaces the boxes; the user's own rules wait, across a restart too,
// and come back as they were.
void RulesTest::aReadyRuleSetKeepsTheUsersOwnToBringBack() {
    WindowFixture world;
    world.open();
    world.edit(engine::ElementKind::Title)->setText(QStringLiteral("^mine$"));
    world.check(engine::ElementKind::Title)->setChecked(true);
    QAction* ownRules = world.action(QStringLiteral("ownRulesAction"));
    QVERIFY(!ownRules->isEnabled());

    world.action(QStringLiteral("preset-manual"))->trigger();
    const settings::Configuration manual = settings::findRulePreset("manual")->configuration();
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const auto index = static_cast<std::size_t>(kind);
        QCOMPARE(world.check(kind)->isChecked(), manual.uses[index]);
        if (!manual.patterns[index].empty())
            QCOMPARE(world.edit(kind)->text(), QString::fromStdU16String(manual.patterns[index]));
    }
    QVERIFY(ownRules->isEnabled());
    // A second set does not put the first aside as the user's own.
    world.action(QStringLiteral("preset-en-paper"))->trigger();
    world.window->saveAndAccept();

    world.open();
    QVERIFY(world.action(QStringLiteral("ownRulesAction"))->isEnabled());
    world.action(QStringLiteral("ownRulesAction"))->trigger();
    QCOMPARE(world.edit(engine::ElementKind::Title)->text(), QStringLiteral("^mine$"));
    QVERIFY(world.check(engine::ElementKind::Title)->isChecked());
    QCOMPARE(world.edit(engine::ElementKind::Chapter)->text(), QString());
    QVERIFY(!world.action(QStringLiteral("ownRulesAction"))->isEnabled());
    QVERIFY(world.messages().empty());
}

void RulesTest::aRuleSetFileTravelsAndABadOneChangesNothing() {
    WindowFixture world;
    world.open();
    world.edit(engine::ElementKind::Footnote)->setText(QStringLiteral("^＊ "));
    world.check(engine::ElementKind::Footnote)->setChecked(true);
    world.modeBox()->setCurrentIndex(1);
    const QString file = world.folder() + QStringLiteral("/研究室の規則.ini");
    RuleFileDialog::setNextFileName(file);
    world.action(QStringLiteral("saveRulesAction"))->trigger();
    QVERIFY(world.messages().empty());
    // The file is a rule set zunvelo-cli --settings reads: the settings' own form.
    QSettings saved(file, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("Footnote/RegularExpression")).toString(),
             QStringLiteral("^＊ "));
    QCOMPARE(saved.value(QStringLiteral("Footnote/Use")).toInt(), 1);

    world.edit(engine::ElementKind::Footnote)->setText(QStringLiteral("changed"));
    world.check(engine::ElementKind::Footnote)->setChecked(false);
    world.modeBox()->setCurrentIndex(0);
    RuleFileDialog::setNextFileName(file);
    world.action(QStringLiteral("loadRulesAction"))->trigger();
    QCOMPARE(world.edit(engine::ElementKind::Footnote)->text(), QStringLiteral("^＊ "));
    QVERIFY(world.check(engine::ElementKind::Footnote)->isChecked());
    QCOMPARE(world.modeBox()->currentIndex(), 1);

    // A name that is no file, and a folder to save into: told with the name, nothing changes.
    world.edit(engine::ElementKind::Footnote)->setText(QStringLiteral("kept"));
    RuleFileDialog::setNextFileName(world.folder() + QStringLiteral("/none.ini"));
    world.action(QStringLiteral("loadRulesAction"))->trigger();
    RuleFileDialog::setNextFileName(world.folder());
    world.action(QStringLiteral("saveRulesAction"))->trigger();
    QCOMPARE(world.messages().size(), std::size_t{2});
    QVERIFY(world.messages()[0].text.contains(QStringLiteral("none.ini")));
    QVERIFY(world.messages()[1].text.contains(QDir::toNativeSeparators(world.folder())));
    QCOMPARE(world.edit(engine::ElementKind::Footnote)->text(), QStringLiteral("kept"));
}

// The guide shows the built-in Section rule's closing space, and so does its box; About
// names the version; the hint stands where the preview is empty until there is a text.
void RulesTest::helpTellsTheKindsTheKeysAndTheLibraries() {
    WindowFixture world;
    MainWindow& window = world.open();
    window.show();
    QLabel* hint = window.findChild<QLabel*>(QStringLiteral("previewHintLabel"));
    QVERIFY(hint->isVisible());

    const auto pageOf = [&](const QString& action) {
        world.action(action)->trigger();
        QList<HelpWindow*> pages = window.findChildren<HelpWindow*>();
        const QString text = pages.back()->findChild<QTextBrowser*>()->toPlainText();
        for (HelpWindow* page : pages) delete page;
        return text;
    };
    const QString guide = pageOf(QStringLiteral("guideAction"));
    QVERIFY(guide.contains(QStringLiteral(R"(^([0-9]+\.)+[0-9]?␣)")));
    QVERIFY(guide.contains(QStringLiteral("References")));
    QVERIFY(pageOf(QStringLiteral("keysAction")).contains(QStringLiteral("Esc")));
    QVERIFY(pageOf(QStringLiteral("aboutAction")).contains(QLatin1String(kVersion)));
    QVERIFY(world.edit(engine::ElementKind::Section)->toolTip().endsWith(QStringLiteral("?␣")));
    QVERIFY(world.edit(engine::ElementKind::Title)->toolTip().isEmpty());

    pasteChapters(world);
    QVERIFY(!hint->isVisible());
}

// English from the translation built with the program; the choice in Options is kept
// for the next start, apart from the rules' sections.
void RulesTest::theWindowSpeaksEnglishWhenAsked() {
    WindowFixture world;
    QVERIFY(WindowLanguage::install(*QCoreApplication::instance(), "en"));
    MainWindow& window = world.open();
    QStringList menus;
    for (const QAction* menu : window.findChild<QMenuBar*>()->actions()) menus << menu->text();
    WindowLanguage::uninstall(*QCoreApplication::instance());
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Options", "&Rules", "&Help"}));
    QCOMPARE(world.action(QStringLiteral("preset-arxiv"))->text(),
             QStringLiteral("arXiv preprint"));
    QCOMPARE(world.check(engine::ElementKind::FigCaption)->text(),
             QStringLiteral("Caption (Figure)"));

    // The mode reads in English; what is saved stays the specified Japanese text.
    QCOMPARE(world.modeBox()->itemText(0),
             QStringLiteral("Normal formatting (removes needless line breaks)"));
    world.modeBox()->setCurrentIndex(1);
    world.window->saveAndAccept();
    QCOMPARE(world.stored(QStringLiteral("Mode/Selected")).toString(),
             QString::fromStdU16String(std::u16string(settings::kModeEntries[1])));

    world.open();
    world.action(QStringLiteral("englishAction"))->trigger();
    QCOMPARE(settings::PreferencesStore("app_tests").load().language, std::string("en"));
    QVERIFY(!world.stored(QStringLiteral("Window/Language")).isValid());
    // Japanese asked for: no translation, whatever the system's language.
    QVERIFY(!WindowLanguage::install(*QCoreApplication::instance(), "ja"));
}

// The Japanese window speaks Japanese throughout: no English word shows but the system's
// own texts (the kinds' names, the list's "Filename" and "Result", the menus it specifies),
// names of things and keys, and the English entry of the language menu.
void RulesTest::theJapaneseWindowShowsNoEnglish() {
    WindowFixture world;
    world.writeFile(QStringLiteral("paper.txt"), QByteArray("1. はじめに\n本文です。\n"));
    MainWindow& window = world.open();
    window.show();
    takeIn(window, {world.folder() + QStringLiteral("/paper.txt")});
    pasteChapters(world);
    world.resultList()->customContextMenuRequested(QPoint(4, 4));

    QStringList kept;
    for (const engine::ElementKind kind : engine::kWindowRowOrder) kept << captionOf(kind);
    kept << QStringLiteral("Filename") << QStringLiteral("Result") << QStringLiteral("File(&F)")
         << QStringLiteral("Open(&O)") << QStringLiteral("Exit(&X)") << QStringLiteral("Zunvelo")
         << QStringLiteral("Shift-JIS") << QStringLiteral("UTF-8") << QStringLiteral("PDF")
         << QStringLiteral("English") << QStringLiteral("arXiv") << QStringLiteral("Caption")
         << QStringLiteral("Ctrl") << QStringLiteral("clipboard") << QStringLiteral("cancelled");
    std::sort(kept.begin(), kept.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    for (const QString& text : shownTexts(window)) {
        QString rest = text.section(u'|', 1);
        for (const QString& name : kept) rest.remove(name);
        if (rest.contains(word)) english << text;
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
}

}  // namespace zunvelo::app::testing
