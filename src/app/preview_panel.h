#pragma once
// The preview beside the rows: the source's lines with the kind that takes each ("Lines")
// and the formatted text ("Result"), following every change of the controls. The work
// runs on a PreviewWorker; a result that an edit has overtaken is dropped.

#include "app/preview_computation.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QTabWidget;
class QTimer;

namespace zunvelo::app {

class LineMarksModel;
class PreviewWorker;

class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget* parent = nullptr);
    ~PreviewPanel() override;

    // The state of the controls and the preferences, and the pattern boxes' texts (see
    // PreviewJob).
    void setConfiguration(const settings::Configuration& configuration,
                          const settings::Preferences& preferences,
                          const engine::PatternTexts& boxTexts);

    void setSourceText(std::u16string text, const QString& name);
    void setSourceFile(const std::filesystem::path& file, int codePage, const QString& name);

    // Calls `then` once with the next outcome shown, which is computed from the source and
    // rules as they stand now or after a later change (never an older state).
    void whenShown(std::function<void(const PreviewOutcome&)> then);

    bool hasSource() const;
    // The input lines of the text shown (as zunvelo-cli numbers them, from 0), and the ones
    // under the rows selected in the Lines tab.
    std::vector<std::u16string_view> inputLines() const;
    std::vector<std::size_t> selectedInputLines() const;
    // The Lines tab's menu of kinds at its current row (its context menu, or the shortcut).
    void showRuleMenu();
    // Test seam: the next menu of kinds is handed to `answer` instead of shown, which may
    // trigger one of its entries. Used once.
    static void answerNextMenuWith(std::function<void(QMenu&)> answer);
    // The last outcome shown; empty texts before the first.
    const PreviewOutcome& outcome() const { return *m_outcome; }

signals:
    // Each outcome as it is shown: the patterns that did not compile, in row order.
    void shown(const std::vector<zunvelo::engine::PatternError>& patternErrors);
    // The user asks for a rule of `kind` from the selected lines, or marks them as not of
    // it (indices of inputLines()).
    void ruleAsked(engine::ElementKind kind, const std::vector<std::size_t>& lines);
    void notOfKindMarked(engine::ElementKind kind, const std::vector<std::size_t>& lines);

private:
    void schedule();
    void submit();
    void showOutcome(const std::shared_ptr<const PreviewOutcome>& outcome);
    PreviewJob nextJob();
    void showRuleMenuAt(const QPoint& position);

    PreviewJob m_job;  // the source and the rules as they stand
    quint64 m_generation = 0;
    std::shared_ptr<const PreviewOutcome> m_outcome;
    std::vector<std::function<void(const PreviewOutcome&)>> m_waiting;
    QTimer* m_delay;
    QLabel* m_sourceLabel;
    QLabel* m_hintLabel;
    QTabWidget* m_tabs;
    QTableView* m_linesView;
    LineMarksModel* m_linesModel;
    QPlainTextEdit* m_resultView;
    QLabel* m_noteLabel;
    QLabel* m_errorLabel;
    PreviewWorker* m_worker;

    static inline std::function<void(QMenu&)> s_menuAnswer;
};

}  // namespace zunvelo::app
