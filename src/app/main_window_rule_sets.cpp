// The Rules menu: ready rule sets shown in the boxes with one click, the user's own rules
// kept meanwhile and brought back, and rule set files to share a lab's rules.
#include "app/file_intake.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/rule_file_dialog.h"
#include "settings/rule_preset.h"
#include "ui_main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace zunvelo::app {

void MainWindow::setUpRulesMenu() {
    auto* menu = new QMenu(tr("規則(&R)"), m_ui->menuBar);
    menu->setObjectName(QStringLiteral("rulesMenu"));
    for (const settings::RulePreset& preset : settings::rulePresets()) {
        const QString title = m_english
                                  ? QString::fromUtf8(preset.english.data(),
                                                      static_cast<qsizetype>(preset.english.size()))
                                  : QString::fromStdU16String(std::u16string(preset.japanese));
        QAction* action = menu->addAction(title, this, [this, &preset] { showRulePreset(preset); });
        action->setObjectName(
            QStringLiteral("preset-") +
            QString::fromLatin1(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
    }
    menu->addSeparator();
    m_ownRulesAction =
        menu->addAction(tr("自分の規則に戻す"), this, &MainWindow::bringBackOwnRules);
    m_ownRulesAction->setObjectName(QStringLiteral("ownRulesAction"));
    m_ownRulesAction->setEnabled(m_preferences.ownRulesKept);
    menu->addSeparator();
    menu->addAction(tr("規則をファイルに保存..."), this, &MainWindow::saveRulesToFile)
        ->setObjectName(QStringLiteral("saveRulesAction"));
    menu->addAction(tr("規則をファイルから読み込む..."), this, &MainWindow::loadRulesFromFile)
        ->setObjectName(QStringLiteral("loadRulesAction"));
    m_ui->menuBar->addMenu(menu);
}

// What the boxes show, as the user left them: a pattern that does not compile included.
settings::Configuration MainWindow::shownRules() const {
    settings::Configuration shown;
    shown.mode = currentMode();
    shown.uses = currentUseStates();
    shown.patterns = boxTexts();
    return shown;
}

// Before the first rule set from elsewhere replaces them, the user's own rules are put
// aside in a store of their own, to be brought back.
void MainWindow::keepOwnRules() {
    if (m_preferences.ownRulesKept) return;
    if (!settings::SettingsStore(m_preferencesStore.ownRulesApplicationName()).save(shownRules()))
        return;  // nothing kept: nothing is offered back
    m_preferences.ownRulesKept = true;
    m_ownRulesAction->setEnabled(true);
    savePreferences();
}

void MainWindow::showRulePreset(const settings::RulePreset& preset) {
    keepOwnRules();
    showConfiguration(preset.configuration(currentMode()));
}

void MainWindow::bringBackOwnRules() {
    if (!m_preferences.ownRulesKept) return;
    std::vector<settings::SettingsProblem> problems;
    const settings::Configuration own =
        settings::SettingsStore(m_preferencesStore.ownRulesApplicationName()).load(problems);
    if (!problems.empty() && problems.front().kind != settings::SettingsProblem::Kind::WrongType) {
        MessageBox::show(this, QString(),
                         tr("自分の規則を読み込めませんでした。\nファイル：%1")
                             .arg(QString::fromStdString(problems.front().file)));
        return;
    }
    showConfiguration(own);
    m_preferences.ownRulesKept = false;
    m_ownRulesAction->setEnabled(false);
    savePreferences();
}

void MainWindow::saveRulesToFile() {
    const QString path = RuleFileDialog::askToSave(this);
    if (path.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir() ||
        !settings::SettingsStore::atFile(toFileSystemPath(path)).save(shownRules())) {
        MessageBox::show(
            this, QString(),
            tr("規則を保存できませんでした。書き込めません。\nファイル：%1").arg(shown));
        return;
    }
    showNote(tr("規則を保存しました：%1").arg(shown));
}

// A file that is no rule set file changes nothing; one with a value of the wrong type
// gives the built-in value for it, and says so, as the saved settings do.
void MainWindow::loadRulesFromFile() {
    const QString path = RuleFileDialog::askToOpen(this);
    if (path.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        MessageBox::show(
            this, QString(),
            tr("規則を読み込めませんでした。ファイルがありません。\nファイル：%1").arg(shown));
        return;
    }
    std::vector<settings::SettingsProblem> problems;
    const settings::Configuration rules =
        settings::SettingsStore::atFile(toFileSystemPath(path)).load(problems);
    using Kind = settings::SettingsProblem::Kind;
    if (!problems.empty() && problems.front().kind != Kind::WrongType) {
        MessageBox::show(
            this, QString(),
            tr("規則を読み込めませんでした。読み込めないファイルです。\nファイル：%1").arg(shown));
        return;
    }
    keepOwnRules();
    showConfiguration(rules);
    if (problems.empty()) {
        showNote(tr("規則を読み込みました：%1").arg(shown));
        return;
    }
    QString text =
        tr("規則のファイルの値を解釈できませんでした。組み込みの値で続けます。\nファイル：%1")
            .arg(shown);
    for (const settings::SettingsProblem& problem : problems)
        text += tr("\n値：%1（組み込みの値：%2）")
                    .arg(QString::fromStdString(problem.value),
                         QString::fromStdString(problem.builtInValue));
    MessageBox::show(this, QString(), text);
}

}  // namespace zunvelo::app
