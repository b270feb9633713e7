#include "app/open_dialog.h"

#include "app/dialog_units.h"
#include "decode/code_page_list.h"
#include "ui_open_dialog_panel.h"

#include <QFileSystemModel>
#include <QGridLayout>

#include <utility>

namespace zunvelo::app {

OpenDialog::OpenDialog(QWidget* parent)
    : QFileDialog(parent), m_panel(std::make_unique<Ui::OpenDialogPanel>()) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    const QString allFiles = tr("すべてのファイル (*.*)");
    setNameFilters({tr("テキストと PDF のファイル (*.txt *.pdf)"), allFiles});
    // "*.*" keeps its familiar caption, but here it would hide names without a dot. The
    // dialog sets the list's filter before it tells of the choice, so this comes last.
    connect(this, &QFileDialog::filterSelected, this, [this, allFiles](const QString& filter) {
        if (filter != allFiles) return;
        if (auto* model = findChild<QFileSystemModel*>())
            model->setNameFilters({QStringLiteral("*")});
    });

    auto* panel = new QWidget(this);
    m_panel->setupUi(panel);
    convertDialogGeometry(panel, baseUnitsFor(panel->font()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

    fillEncodingList();
    // Shown as the template has them, but the formatted file's form is fixed.
    m_panel->markCheck->setEnabled(false);
    m_panel->lineBreakBox->setEnabled(false);
    m_panel->lineBreakBox->setCurrentIndex(-1);
    m_panel->lineBreakLabel->setEnabled(false);
}

OpenDialog::~OpenDialog() = default;

void OpenDialog::fillEncodingList() {
    QComboBox* encodings = m_panel->encodingBox;
    for (const decode::CodePageEntry& entry : decode::codePageList())
        encodings->addItem(
            QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())),
            entry.codePage);
    encodings->setCurrentIndex(encodings->findData(decode::kAutomaticCodePage));
}

int OpenDialog::run() {
    if (s_nextFileName) {
        const QString fileName = *std::exchange(s_nextFileName, std::nullopt);
        return answerWithoutShowing(fileName, std::exchange(s_nextCodePage, std::nullopt));
    }
    return exec();
}

int OpenDialog::answerWithoutShowing(const QString& fileName, std::optional<int> codePage) {
    if (codePage) m_panel->encodingBox->setCurrentIndex(m_panel->encodingBox->findData(*codePage));
    if (fileName.isEmpty()) {
        reject();
    } else {
        selectFile(fileName);
        accept();  // what the Open button calls: the name is checked before the dialog closes
    }
    return result();
}

QString OpenDialog::selectedPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

int OpenDialog::selectedCodePage() const { return m_panel->encodingBox->currentData().toInt(); }

void OpenDialog::setNextFileName(const QString& fileName) { s_nextFileName = fileName; }

void OpenDialog::setNextCodePage(int codePage) { s_nextCodePage = codePage; }

void OpenDialog::clearNextAnswer() {
    s_nextFileName.reset();
    s_nextCodePage.reset();
}

}  // namespace zunvelo::app
