#pragma once
// The Open dialog: Qt's own file dialog with the encoding panel below its controls.

#include <QFileDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class OpenDialogPanel;
}

namespace zunvelo::app {

class OpenDialog : public QFileDialog {
    Q_OBJECT
public:
    // `filter` is shown as the dialog's one file type, e.g. "すべてのファイル (*.*)".
    OpenDialog(const QString& defaultExtension, const QString& fileName, const QString& filter,
               QWidget* parent);
    ~OpenDialog() override;

    // Fills the encoding list and presets the automatic entry; run calls it.
    bool initialise();
    void rememberSelection(int index);

    // Runs the dialog; QDialog::Accepted or QDialog::Rejected.
    int run();
    QString selectedPath() const;

    // The chosen entry's full text is written here; the caller owns the string.
    QString* m_selectionText = nullptr;

    // When set, run hands the initialised dialog here instead of showing it; the
    // hook picks a file and an entry through the real controls and returns the result.
    static inline std::function<int(OpenDialog&)> s_modalHook;

private:
    std::unique_ptr<Ui::OpenDialogPanel> m_panel;
    QWidget* m_panelWidget = nullptr;
};

}  // namespace zunvelo::app
