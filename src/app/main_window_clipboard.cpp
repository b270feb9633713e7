// The Edit menu: the clipboard's text formatted and put back, the preview's result copied.
#include "app/clipboard_text.h"
#include "app/main_window.h"
#include "app/preview_panel.h"
#include "app/utf8_text.h"
#include "ui_main_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTreeWidget>

namespace zunvelo::app {

// Nothing is written: the result goes back to the clipboard as Unicode, so no character
// is lost to the code page of a file. The formatting runs where the preview's does, so a
// long text does not stop the window; its row gets the mark once the result is there.
void MainWindow::pasteAndFormat() {
    if (m_intake->isRunning()) return;  // the list and the preview are the intake's
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString text = offered != nullptr && offered->hasText() ? offered->text() : QString();
    if (text.isEmpty()) {
        showNote(tr("クリップボードにテキストがありません。"));
        return;
    }
    const QString source = QStringLiteral("clipboard");
    m_preview->setSourceText(text.toStdU16String(), source);
    m_resultList->clear();
    const int row = m_resultList->addRow(source);
    showNote(QString());
    const quint64 paste = ++m_pasteCount;
    m_preview->whenShown([this, row, paste, source](const PreviewOutcome& outcome) {
        // A later paste or an intake has the list now.
        const QTreeWidgetItem* item = m_ui->resultList->topLevelItem(row);
        if (paste != m_pasteCount || item == nullptr || item->text(0) != source) return;
        if (!outcome.failure.isEmpty()) {
            m_resultList->setResult(row, fromUtf8(markText(platform::Mark::Failed)),
                                    outcome.failure);
            return;
        }
        const FormattedRecords& formatted = outcome.formatted;
        putOnClipboard(
            this, [formatted] { return formatted.text(); }, formatted.units(),
            [this, row] {
                const QString note = tr("整形結果をクリップボードに置きました");
                m_resultList->setResult(row, fromUtf8(markText(platform::Mark::Ok)), note);
                showNote(note + QStringLiteral("。"));
            });
    });
}

void MainWindow::copyResult() {
    const PreviewOutcome& outcome = m_preview->outcome();
    if (!outcome.text || !outcome.failure.isEmpty()) {
        showNote(tr("コピーする整形結果がありません。"));
        return;
    }
    const FormattedRecords& formatted = outcome.formatted;
    putOnClipboard(
        this, [formatted] { return formatted.text(); }, formatted.units(),
        [this] { showNote(tr("整形結果をクリップボードに置きました。")); });
}

// The line under the window tells what the Edit menu did.
void MainWindow::showNote(const QString& note) { m_noteLabel->setText(note); }

}  // namespace zunvelo::app
