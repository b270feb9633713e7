#pragma once
// The main window: the mode, the fifteen rows of rules, the result list and the File
// menu. It owns the formatting run (rules, last records, requested code page).

#include "app/result_list.h"
#include "app/window_decoder_host.h"
#include "engine/element_kind.h"
#include "engine/formatting_run.h"
#include "settings/settings_store.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class CReflowDlg;
}

class CReflowDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReflowDlg(QWidget* parent = nullptr);
    ~CReflowDlg() override;

    bool OnInitDialog();
    // One intake of dropped names, in drop order.
    void OnDropFiles(const QStringList& names);
    void OnFileOpen();
    void OnOK();
    void OnCancel();
    void OnFileExit();

    void CompileRules();
    void LoadSettings();
    void SaveSettings();

    int requestedCodePage() const { return m_run.requestedCodePage(); }
    bool isIntakeRunning() const { return m_bIntakeRunning; }
    const zunvelo::app::ResultList& resultList() const { return *m_resultList; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class IntakeScope;

    zunvelo::RunResult FormatFile(const QString& path);
    void SetFileResult(int row, const zunvelo::RunResult& result);
    zunvelo::UseStates currentUseStates() const;
    void markPatternBox(zunvelo::ElementKind kind, bool failed);
    void recheckMarkedPattern(zunvelo::ElementKind kind);
    void closeIfRequested();
    void showClippedCaptionsAsToolTips();
    void saveAndClose(DialogCode code);
    void showProgress();

    QCheckBox* checkBox(zunvelo::ElementKind kind) const;
    QLineEdit* editBox(zunvelo::ElementKind kind) const;

    std::unique_ptr<Ui::CReflowDlg> m_ui;
    std::unique_ptr<zunvelo::app::ResultList> m_resultList;
    std::array<QCheckBox*, zunvelo::kElementKindCount> m_checkBoxes{};  // by ElementKind
    std::array<QLineEdit*, zunvelo::kElementKindCount> m_editBoxes{};
    zunvelo::settings::SettingsStore m_settings;
    zunvelo::app::WindowDecoderHost m_decoderHost{this};
    zunvelo::FormattingRun m_run{&m_decoderHost};
    // A second intake must never start inside the first one (message boxes spin an
    // event loop); a close asked for meanwhile waits until the intake has ended.
    bool m_bIntakeRunning = false;
    bool m_bCloseRequested = false;
};
