#pragma once
// The main window: the mode, the fifteen rows of rules, the result list and the File
// menu. It owns the compiled rules and the code page the next file is asked for. Its
// methods live by job: main_window.cpp (set-up, settings, patterns, keys, closing,
// drops), main_window_layout.cpp (layout, menus, preferences), main_window_intake.cpp
// (intakes by drop and by Open), main_window_preview.cpp, main_window_clipboard.cpp and
// main_window_rules.cpp (rules from marked lines).

#include "app/intake_runner.h"
#include "app/result_list.h"
#include "app/window_decoder_host.h"
#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "run/formatting_run.h"
#include "settings/preferences_store.h"
#include "settings/rule_preset.h"
#include "settings/settings_store.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSplitter;

namespace Ui {
class MainWindow;
}

namespace zunvelo::app {

class PreviewPanel;
struct PreviewJob;
class IntakeProgress;

class MainWindow : public QDialog {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // One intake of dropped names, in drop order. The files are formatted in the
    // background while the window keeps answering; intakeFinished() tells the end. Refused
    // while another intake runs.
    void takeDroppedFiles(const QStringList& names);
    // File > Open: one file, read with the code page chosen in the dialog; as above.
    void openFile();
    // Enter and Exit(&X) save and accept; Escape and the close box save and reject.
    void saveAndAccept();
    void saveAndReject();
    void exit();
    // Edit menu: the clipboard's text formatted and put back; the preview's result copied.
    void pasteAndFormat();
    void copyResult();
    // File > Preview file...: a file shown in the preview, nothing written.
    void previewFile();
    void setPreviewShown(bool shown);
    // Stops the file being formatted and leaves the rest of the intake untaken.
    void cancelIntake();

    int requestedCodePage() const { return m_requestedCodePage; }

    // Test seam: the next file to be formatted throws `failure` where its run begins.
    void setNextRunFailure(std::exception_ptr failure) { m_nextRunFailure = std::move(failure); }

    void accept() override { saveAndAccept(); }
    void reject() override { saveAndReject(); }

signals:
    // A file's row was added and its run is about to start.
    void fileBegun(int row);
    // An intake (by drop or by Open) has ended, its rows all marked.
    void intakeFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initialise();
    void buildLayout();
    void setUpMenus();
    void findRows();
    void showClippedCaptionsAsToolTips();

    // The saved values and the widgets: the only places that read or write settings.
    void loadSettings();
    void saveSettings();
    void showConfiguration(const settings::Configuration& configuration);
    // The controls as they stand, with each kind's pattern as last compiled.
    settings::Configuration configuration() const;
    std::optional<engine::OutputMode> currentMode() const;
    void compileRules();
    void keepRunSettings();

    // An intake's first steps, then its files: `chooseFiles` may show the Open dialog.
    void startIntake(const std::function<QList<IntakeFile>()>& chooseFiles);
    // The one place the window prepares a file's run, as its turn comes; the file's
    // code page is the one chosen to read it with, otherwise the run reads it as it read
    // the previous file.
    IntakeRunner::FileRun prepareFileRun(const IntakeFile& file);
    void takeFileResult(const run::RunResult& result);
    void showIntakeStarted(int fileCount);
    void endIntake();
    void showResult(int row, const run::RunResult& result);
    engine::UseStates currentUseStates() const;

    engine::PatternTexts boxTexts() const;
    void framePatternBoxes(const std::vector<engine::PatternError>& errors,
                           std::optional<engine::ElementKind> typedIn = std::nullopt);
    void showTypedPatterns();
    void recheckMarkedPattern(engine::ElementKind kind);
    void showEdgeSpaces(engine::ElementKind kind);
    void closeIfRequested();
    void saveAndClose(DialogCode code);

    // The preview follows every control; it marks the boxes it could not compile.
    void updatePreview();
    void markPreviewErrors(const std::vector<engine::PatternError>& errors);
    void previewLastFormatted();
    void showNote(const QString& note);
    void savePreferences();

    // Rules from marked lines (main_window_rules.cpp).
    struct RuleMarks {
        std::set<std::size_t> marked;
        std::set<std::size_t> excluded;
    };
    void connectRuleRequests();
    RuleMarks& ruleMarks(engine::ElementKind kind);
    void proposeRuleFor(engine::ElementKind kind, const std::vector<std::size_t>& lines);

    void setUpHelpMenu();
    void setUpLanguageMenu();
    // The Rules menu (main_window_rule_sets.cpp).
    void setUpRulesMenu();
    settings::Configuration shownRules() const;
    void keepOwnRules();
    void showRulePreset(const settings::RulePreset& preset);
    void bringBackOwnRules();
    void saveRulesToFile();
    void loadRulesFromFile();

    QCheckBox* checkBox(engine::ElementKind kind) const;
    QLineEdit* editBox(engine::ElementKind kind) const;

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<ResultList> m_resultList;
    IntakeProgress* m_intakeProgress = nullptr;
    std::array<QCheckBox*, engine::kElementKindCount> m_checkBoxes{};  // by ElementKind
    std::array<QLineEdit*, engine::kElementKindCount> m_editBoxes{};
    settings::SettingsStore m_settings;
    WindowDecoderHost m_decoderHost{this};
    // What the next file is formatted with; its rules are the patterns compiled last.
    run::RunConfiguration m_run;
    // The next file is asked for the code page the last one was read with, until File >
    // Open chooses another.
    int m_requestedCodePage = decode::kAutomaticCodePage;
    // One intake at a time; a close asked for meanwhile waits until it has ended.
    IntakeRunner* m_intake = nullptr;
    bool m_closeRequested = false;
    // The row and the name of the file being formatted, and whether the intake had files.
    int m_intakeRow = -1;
    QString m_intakePath;
    bool m_intakeHadFiles = false;
    std::exception_ptr m_nextRunFailure;

    settings::PreferencesStore m_preferencesStore{m_settings.applicationName()};
    settings::Preferences m_preferences;
    PreviewPanel* m_preview = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_noteLabel = nullptr;
    // The last file an intake formatted, and the code page it was read with.
    QString m_lastFormattedPath;
    int m_lastFormattedCodePage = 0;
    quint64 m_pasteCount = 0;
    // The marks of each kind's rule, and the text they were made on.
    std::array<RuleMarks, engine::kElementKindCount> m_ruleMarks{};
    std::shared_ptr<const std::u16string> m_ruleMarksText;
    QAction* m_ownRulesAction = nullptr;
    // The window speaks English (see Application's choice of language).
    bool m_english = false;
};

}  // namespace zunvelo::app
