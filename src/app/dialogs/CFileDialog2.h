#pragma once
// The Open dialog: Qt's own file dialog with the encoding panel below its controls.

#include <QFileDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class CFileDialog2Panel;
}

class CFileDialog2 : public QFileDialog {
    Q_OBJECT
public:
    // `filter` is shown as the dialog's one file type, e.g. "すべてのファイル (*.*)".
    CFileDialog2(const QString& defaultExtension, const QString& fileName, const QString& filter,
                 QWidget* parent);
    ~CFileDialog2() override;

    // Fills the encoding list and presets the automatic entry; DoModal calls it.
    bool OnInitDialog();
    void OnSelchangeEncoding(int index);

    // Runs the dialog; QDialog::Accepted or QDialog::Rejected.
    int DoModal();
    QString GetPathName() const;

    // The chosen entry's full text is written here; the caller owns the string.
    QString* m_pSelectionText = nullptr;

    // When set, DoModal hands the initialised dialog here instead of showing it; the
    // hook picks a file and an entry through the real controls and returns the result.
    static inline std::function<int(CFileDialog2&)> s_modalHook;

private:
    std::unique_ptr<Ui::CFileDialog2Panel> m_panel;
    QWidget* m_pPanelWidget = nullptr;
};
