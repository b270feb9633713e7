#pragma once
// The preview beside the rows: the source's lines with the kind that takes each ("Lines")
// and the formatted text ("Result"), following every change of the controls. The work
// runs on a PreviewWorker; a result that an edit has overtaken is dropped.

#include "app/preview_computation.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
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
                          const settings::Preferences& preferences, const PatternTexts& boxTexts);

    void setSourceText(std::u16string text, const QString& name);
    void setSourceFile(const std::filesystem::path& file, int codePage, const QString& name);

    // Calls `then` once with the next outcome shown, which is computed from the source and
    // rules as they stand now or after a later change (never an older state).
    void whenShown(std::function<void(const PreviewOutcome&)> then);

    bool hasSource() const;
    // The last outcome shown; empty texts before the first.
    const PreviewOutcome& outcome() const { return *m_outcome; }

signals:
    // Each outcome as it is shown: the patterns that did not compile, in row order.
    void shown(const std::vector<zunvelo::PatternError>& patternErrors);

private:
    void schedule();
    void submit();
    void showOutcome(const std::shared_ptr<const PreviewOutcome>& outcome);
    PreviewJob nextJob();

    PreviewJob m_job;  // the source and the rules as they stand
    quint64 m_generation = 0;
    std::shared_ptr<const PreviewOutcome> m_outcome;
    std::vector<std::function<void(const PreviewOutcome&)>> m_waiting;
    QTimer* m_delay;
    QLabel* m_sourceLabel;
    QTabWidget* m_tabs;
    QTableView* m_linesView;
    LineMarksModel* m_linesModel;
    QPlainTextEdit* m_resultView;
    QLabel* m_noteLabel;
    QLabel* m_errorLabel;
    PreviewWorker* m_worker;
};

}  // namespace zunvelo::app
