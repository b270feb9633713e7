/*
 * Asks for the name of a rules file through Qt's file dialogs, or takes it once from the name set
 * beforehand.
 */
#include "app/rule_file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <utility>

namespace zunvelo::app {
namespace {

QString filter() {
    return QCoreApplication::translate("RuleFileDialog",
                                       "規則のファイル (*.ini);;すべてのファイル (*)");
}

}  // namespace

QString RuleFileDialog::askToSave(QWidget* owner) {
    // The exchange clears the name, so it serves one dialog. A set but empty name still counts
    // here and reads as a cancelled dialog.
    if (s_nextFileName) return *std::exchange(s_nextFileName, std::nullopt);
    return QFileDialog::getSaveFileName(
        owner, QCoreApplication::translate("RuleFileDialog", "規則をファイルに保存"),
        QStringLiteral("rules.ini"), filter());
}

QString RuleFileDialog::askToOpen(QWidget* owner) {
    if (s_nextFileName) return *std::exchange(s_nextFileName, std::nullopt);
    return QFileDialog::getOpenFileName(
        owner, QCoreApplication::translate("RuleFileDialog", "規則をファイルから読み込む"),
        QString(), filter());
}

}  // namespace zunvelo::app
