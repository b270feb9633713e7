#pragma once
// The Open dialog: Qt's own file dialog with the encoding panel below its controls.

#include <QFileDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class OpenDialogPanel;
}

namespace zunvelo::app {

class OpenDialog : public QFileDialog {
    Q_OBJECT
public:
    // Opens on the automatic entry, whatever an earlier dialog chose.
    explicit OpenDialog(QWidget* parent = nullptr);
    ~OpenDialog() override;

    // Shows the dialog until it is answered: QDialog::Accepted or QDialog::Rejected.
    int run();
    QString selectedPath() const;
    // The code page of the chosen encoding entry.
    int selectedCodePage() const;

    // Test seams. The next run() shows nothing and answers as a user would: it picks the
    // entry of the next code page if one is set, then opens the next file name through
    // the Open button's own checks, or cancels when that name is empty. Each answer is
    // used once; clearNextAnswer drops one that no dialog took.
    static void setNextFileName(const QString& fileName);
    static void setNextCodePage(int codePage);
    static void clearNextAnswer();

private:
    void fillEncodingList();
    int answerWithoutShowing(const QString& fileName, std::optional<int> codePage);

    std::unique_ptr<Ui::OpenDialogPanel> m_panel;

    static inline std::optional<QString> s_nextFileName;
    static inline std::optional<int> s_nextCodePage;
};

}  // namespace zunvelo::app
