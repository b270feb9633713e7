#include "app/open_dialog.h"

#include "app/dialog_units.h"
#include "decode/code_page_list.h"
#include "ui_open_dialog_panel.h"

#include <QFileSystemModel>
#include <QGridLayout>

namespace zunvelo::app {

OpenDialog::OpenDialog(const QString& defaultExtension, const QString& fileName,
                       const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_panel(std::make_unique<Ui::OpenDialogPanel>()) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        selectFile(fileName);
    setNameFilter(filter);
    // "*.*" keeps its familiar caption, but here it would hide names without a dot.
    if (auto* model = findChild<QFileSystemModel*>())
        model->setNameFilters({QStringLiteral("*")});

    m_panelWidget = new QWidget(this);
    m_panel->setupUi(m_panelWidget);
    convertDialogGeometry(m_panelWidget, baseUnitsFor(m_panelWidget->font()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_panelWidget, grid->rowCount(), 0, 1, grid->columnCount());

    connect(m_panel->encodingBox, &QComboBox::currentIndexChanged, this,
            &OpenDialog::rememberSelection);
}

OpenDialog::~OpenDialog() = default;

bool OpenDialog::initialise() {
    QComboBox* encodings = m_panel->encodingBox;
    {
        const QSignalBlocker quiet(encodings);
        encodings->clear();
        for (const auto& entry : decode::codePageList())
            encodings->addItem(QString::fromUtf8(entry.text.data(),
                                                 static_cast<qsizetype>(entry.text.size())));
        encodings->setCurrentIndex(encodings->findText(
            QString::number(decode::kAutomaticCodePage), Qt::MatchStartsWith));
    }
    if (m_selectionText != nullptr)
        *m_selectionText = encodings->currentText();

    m_panel->markCheck->setEnabled(false);
    m_panel->lineBreakBox->setEnabled(false);
    m_panel->lineBreakBox->setCurrentIndex(-1);
    m_panel->lineBreakLabel->setEnabled(false);
    return true;
}

void OpenDialog::rememberSelection(int index) {
    if (m_selectionText != nullptr && index >= 0)
        *m_selectionText = m_panel->encodingBox->itemText(index);
}

int OpenDialog::run() {
    initialise();
    if (s_modalHook)
        return s_modalHook(*this);
    return exec();
}

QString OpenDialog::selectedPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace zunvelo::app
