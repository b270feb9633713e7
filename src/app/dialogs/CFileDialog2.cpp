/*
 * Extends Qt's file dialog with a panel for choosing an encoding. The constructor builds and
 * places the panel; DoModal fills its list through OnInitDialog, then hands over to the hook or to
 * exec. The chosen text leaves through m_pSelectionText, first as the preset and then at each
 * change, so the caller sets that pointer before DoModal.
 */
#include "app/dialogs/CFileDialog2.h"

#include "app/dialog_units.h"
#include "decode/code_page_list.h"
#include "ui_filedialog_panel.h"

#include <QFileSystemModel>
#include <QGridLayout>

CFileDialog2::CFileDialog2(const QString& defaultExtension, const QString& fileName,
                           const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_panel(std::make_unique<Ui::CFileDialog2Panel>()) {
    // The file model and the grid layout looked up below belong to Qt's own widget dialog, so the
    // native one is turned off first.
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

    m_pPanelWidget = new QWidget(this);
    m_panel->setupUi(m_pPanelWidget);
    zunvelo::app::convertDialogGeometry(m_pPanelWidget,
                                        zunvelo::app::baseUnitsFor(m_pPanelWidget->font()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pPanelWidget, grid->rowCount(), 0, 1, grid->columnCount());

    connect(m_panel->combo1050, &QComboBox::currentIndexChanged, this,
            &CFileDialog2::OnSelchangeEncoding);
}

CFileDialog2::~CFileDialog2() = default;

bool CFileDialog2::OnInitDialog() {
    QComboBox* encodings = m_panel->combo1050;
    {
        // An empty combo box selects the first entry added to it; unblocked, that would reach
        // OnSelchangeEncoding and overwrite the caller's string.
        const QSignalBlocker quiet(encodings);
        encodings->clear();
        for (const auto& entry : zunvelo::decode::codePageList())
            encodings->addItem(QString::fromUtf8(entry.text.data(),
                                                 static_cast<qsizetype>(entry.text.size())));
        encodings->setCurrentIndex(encodings->findText(
            QString::number(zunvelo::decode::kAutomaticCodePage), Qt::MatchStartsWith));
    }
    // The blocked signals did not report the preset, so it is written here; the caller gets a text
    // even if the user never touches the list.
    if (m_pSelectionText != nullptr)
        *m_pSelectionText = encodings->currentText();

    m_panel->check1017->setEnabled(false);
    m_panel->combo1051->setEnabled(false);
    m_panel->combo1051->setCurrentIndex(-1);
    m_panel->label1053->setEnabled(false);
    return true;
}

void CFileDialog2::OnSelchangeEncoding(int index) {
    if (m_pSelectionText != nullptr && index >= 0)
        *m_pSelectionText = m_panel->combo1050->itemText(index);
}

int CFileDialog2::DoModal() {
    OnInitDialog();
    if (s_modalHook)
        return s_modalHook(*this);
    return exec();
}

QString CFileDialog2::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}
