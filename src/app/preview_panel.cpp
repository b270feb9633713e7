/*
 * Keeps one job, m_job, that holds the source and the rules as they stand, and turns each change
 * of it into a preview. A setter edits the job and calls schedule(), which raises m_generation and
 * restarts the delay timer; submit() then sends a stamped copy to the worker. The outcome comes
 * back to showOutcome() on the panel's own thread, where it is dropped unless its generation is
 * still the current one. What is shown lives in m_outcome, and the input lines, the selection and
 * the rule menu are read from that and not from the job.
 */
#include "app/preview_panel.h"

#include "app/kind_row.h"
#include "app/line_marks_model.h"
#include "app/message_text.h"
#include "app/preview_worker.h"
#include "engine/classify/rule_proposal.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zunvelo::app {
namespace {

// Edits come in bursts while a pattern is typed; waiting this long lets a burst settle
// and still shows the result well within a fifth of a second.
constexpr int kDelayMs = 80;

// A line that ends its element gets a rule under it, so the elements stand apart.
class ElementEndDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints the cell first, so the line lies on top of its background. The view
    // uses one painter for its cells, hence the save and restore around the pen.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(LineMarksModel::kEndsElementRole).toBool()) return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Mid), 1));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

QString encodingName(engine::OutputEncoding encoding) {
    return encoding == engine::OutputEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                    : QStringLiteral("Shift-JIS");
}

}  // namespace

// m_outcome starts as an empty outcome and not as null, so outcome() and the line queries can
// dereference it before anything has been computed.
PreviewPanel::PreviewPanel(QWidget* parent)
    : QWidget(parent),
      m_outcome(std::make_shared<PreviewOutcome>()),
      m_delay(new QTimer(this)),
      m_sourceLabel(new QLabel(this)),
      m_hintLabel(new QLabel(this)),
      m_tabs(new QTabWidget(this)),
      m_linesView(new QTableView(this)),
      m_linesModel(new LineMarksModel(this)),
      m_resultView(new QPlainTextEdit(this)),
      m_noteLabel(new QLabel(this)),
      m_errorLabel(new QLabel(this)),
      m_worker(new PreviewWorker(this)) {
    setObjectName(QStringLiteral("previewPanel"));
    m_sourceLabel->setObjectName(QStringLiteral("previewSourceLabel"));
    m_tabs->setObjectName(QStringLiteral("previewTabs"));
    m_linesView->setObjectName(QStringLiteral("previewLinesView"));
    m_resultView->setObjectName(QStringLiteral("previewResultView"));
    m_noteLabel->setObjectName(QStringLiteral("previewNoteLabel"));
    m_errorLabel->setObjectName(QStringLiteral("previewErrorLabel"));

    m_sourceLabel->setText(tr("プレビュー：ファイルを整形するか、テキストを貼り付けてください"));
    m_sourceLabel->setWordWrap(true);
    // Until there is a text, how to get one and what to do with it.
    m_hintLabel->setObjectName(QStringLiteral("previewHintLabel"));
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setText(
        tr("ヒント：ファイルをウィンドウにドロップするか Ctrl+V で貼り付けると、"
           "ここに各行の種類が出ます。行を選んで右クリックすると規則を作れます。"));

    m_linesView->setModel(m_linesModel);
    m_linesView->setItemDelegate(new ElementEndDelegate(m_linesView));
    m_linesView->setShowGrid(false);
    m_linesView->setWordWrap(false);
    m_linesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_linesView->verticalHeader()->setVisible(false);
    m_linesView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_linesView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* header = m_linesView->horizontalHeader();
    header->setSectionResizeMode(LineMarksModel::KindColumn, QHeaderView::Interactive);
    header->resizeSection(LineMarksModel::KindColumn,
                          fontMetrics().horizontalAdvance(QStringLiteral("FigCaption")) + 12);
    header->resizeSection(LineMarksModel::JoinColumn,
                          fontMetrics().horizontalAdvance(QStringLiteral("↳")) + 12);
    header->setStretchLastSection(true);
    m_linesView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_linesView, &QWidget::customContextMenuRequested, this, &PreviewPanel::showRuleMenuAt);
    auto* ruleAction = new QAction(tr("選んだ行から規則を作る"), m_linesView);
    ruleAction->setObjectName(QStringLiteral("makeRuleAction"));
    ruleAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The shortcut works only while the lines view itself has the focus, which is also why the
    // action is added to that view.
    ruleAction->setShortcutContext(Qt::WidgetShortcut);
    connect(ruleAction, &QAction::triggered, this, &PreviewPanel::showRuleMenu);
    m_linesView->addAction(ruleAction);

    m_resultView->setReadOnly(true);
    m_resultView->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    m_tabs->addTab(m_linesView, tr("行"));
    m_tabs->addTab(m_resultView, tr("整形結果"));

    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));
    m_errorLabel->hide();
    m_noteLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sourceLabel);
    layout->addWidget(m_hintLabel);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_noteLabel);
    layout->addWidget(m_errorLabel);

    m_delay->setSingleShot(true);
    m_delay->setInterval(kDelayMs);
    connect(m_delay, &QTimer::timeout, this, &PreviewPanel::submit);
    // A queued signal carries its argument in an event, so the meta type system has to know the
    // shared pointer. The queued connection below moves the outcome from the worker's thread to
    // the panel's, where widgets may be touched.
    qRegisterMetaType<std::shared_ptr<const PreviewOutcome>>();
    connect(m_worker, &PreviewWorker::computed, this, &PreviewPanel::showOutcome,
            Qt::QueuedConnection);
}

// The worker is a child object, so it goes after the panel's own members have; a job must
// therefore own or share all it uses and hold no reference into the panel.
PreviewPanel::~PreviewPanel() = default;

void PreviewPanel::setConfiguration(const settings::Configuration& configuration,
                                    const settings::Preferences& preferences,
                                    const engine::PatternTexts& boxTexts) {
    m_job.configuration = configuration;
    m_job.preferences = preferences;
    m_job.boxTexts = boxTexts;
    schedule();
}

void PreviewPanel::setSourceText(std::u16string text, const QString& name) {
    m_job.text = std::make_shared<const std::u16string>(std::move(text));
    // The pages belong to the text before, so they go with it; clearing the file below keeps the
    // job from naming two sources.
    m_job.pages.reset();
    m_job.textOrigin = run::TextOrigin::Fonts;  // pasted
    m_job.file.clear();
    m_job.sourceName = name;
    schedule();
}

void PreviewPanel::setSourceFile(const std::filesystem::path& file, int codePage,
                                 const QString& name) {
    // An empty text marks the job as still to be read from the file. The text origin is left alone
    // here, as showOutcome() takes it over from the reading.
    m_job.text.reset();
    m_job.pages.reset();
    m_job.file = file;
    m_job.codePage = codePage;
    m_job.sourceName = name;
    schedule();
}

bool PreviewPanel::hasSource() const { return m_job.text || !m_job.file.empty(); }

std::vector<std::u16string_view> PreviewPanel::inputLines() const {
    if (!m_outcome->text) return {};
    // The views point into the text that m_outcome shares, so they are good only as long as
    // something holds that text.
    return engine::splitInputLines(*m_outcome->text);
}

// A row is a line of the source by its offset; the input lines are numbered by theirs.
std::vector<std::size_t> PreviewPanel::selectedInputLines() const {
    if (!m_outcome->text) return {};
    const std::vector<std::u16string_view> lines = inputLines();
    std::vector<std::size_t> starts;
    starts.reserve(lines.size());
    for (const std::u16string_view line : lines)
        starts.push_back(static_cast<std::size_t>(line.data() - m_outcome->text->data()));
    std::vector<std::size_t> selected;
    // Row numbers index m_outcome->lines directly, which holds because showOutcome() gives the
    // model and m_outcome the same outcome.
    for (const QModelIndex& row : m_linesView->selectionModel()->selectedRows()) {
        const std::size_t offset = m_outcome->lines[static_cast<std::size_t>(row.row())].offset;
        const auto at = std::ranges::upper_bound(starts, offset);
        if (at != starts.begin())
            selected.push_back(static_cast<std::size_t>(at - starts.begin() - 1));
    }
    std::ranges::sort(selected);
    return selected;
}

void PreviewPanel::showRuleMenu() {
    const QModelIndex current = m_linesView->currentIndex();
    const QRect row = current.isValid() ? m_linesView->visualRect(current) : QRect();
    showRuleMenuAt(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}

// One entry per kind a rule can be made for: a rule from the selected lines, or the
// lines marked as not of the kind for its next rule.
void PreviewPanel::showRuleMenuAt(const QPoint& position) {
    // The position is in the viewport's coordinates, as the view's context menu signal gives it.
    // Without a selected line there is nothing to make a rule from, and no menu.
    const std::vector<std::size_t> lines = selectedInputLines();
    if (lines.empty()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ruleMenu"));
    QMenu* notOfKind = new QMenu(tr("この種類ではない"), &menu);
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        if (kind == engine::ElementKind::Sentence)
            continue;  // it splits sentences, it takes no line
        const QString caption = captionOf(kind);
        menu.addAction(tr("これを %1 に").arg(caption), this,
                       [this, kind, lines] { emit ruleAsked(kind, lines); });
        notOfKind->addAction(tr("%1 ではない").arg(caption), this,
                             [this, kind, lines] { emit notOfKindMarked(kind, lines); });
    }
    menu.addSeparator();
    menu.addMenu(notOfKind);
    if (s_menuAnswer) {
        // The seam is emptied before the answer runs, so an answer that sets the next one is not
        // undone.
        std::exchange(s_menuAnswer, {})(menu);
        return;
    }
    menu.exec(m_linesView->viewport()->mapToGlobal(position));
}

void PreviewPanel::answerNextMenuWith(std::function<void(QMenu&)> answer) {
    s_menuAnswer = std::move(answer);
}

void PreviewPanel::schedule() {
    if (!hasSource()) return;
    ++m_generation;  // whatever is under way is stale from now on
    // Starting a running timer begins its wait anew: edits at 0, 50 and 100 ms lead to one
    // submit() at about 180 ms.
    m_delay->start();
}

PreviewJob PreviewPanel::nextJob() {
    // A copy, since m_job goes on changing while the worker computes. The text and pages are
    // shared through their pointers and not copied.
    PreviewJob job = m_job;
    job.generation = m_generation;
    return job;
}

void PreviewPanel::submit() {
    if (hasSource()) m_worker->submit(nextJob());
}

void PreviewPanel::whenShown(std::function<void(const PreviewOutcome&)> then) {
    m_waiting.push_back(std::move(then));
    // Whoever waits wants it soon: no need to let a burst of edits settle.
    if (m_delay->isActive()) {
        // Stopped first, so the timeout does not submit the same state a second time.
        m_delay->stop();
        submit();
    }
}

void PreviewPanel::showOutcome(const std::shared_ptr<const PreviewOutcome>& outcome) {
    // An outcome stamped 4 that arrives after an edit has raised the generation to 5 is dropped
    // here, even if it was already queued when the edit came. Those in m_waiting stay there until
    // an outcome gets past this line.
    if (outcome->generation != m_generation) return;
    m_linesModel->setOutcome(outcome);
    // Freeing the records and rows of a large text takes a while; the window need not wait.
    QThreadPool::globalInstance()->start(
        [old = std::exchange(m_outcome, outcome)]() mutable { old.reset(); });
    m_hintLabel->hide();
    // A file is read once; the edits after it reuse its text.
    if (!m_job.text && outcome->text) {
        // No schedule() here: the job means the same as before, only its text no longer needs
        // reading, so the generation and this outcome stay current.
        m_job.text = outcome->text;
        m_job.pages = outcome->pages;
        m_job.textOrigin = outcome->textOrigin;
        m_job.file.clear();
    }
    m_sourceLabel->setText(tr("プレビュー：%1").arg(outcome->sourceName));

    // Typing often changes nothing of the result: laying it out again would only cost.
    if (m_resultView->toPlainText() != outcome->shownText)
        m_resultView->setPlainText(outcome->shownText);
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat lost;
    lost.setBackground(QColor(0xff, 0xc0, 0x40));
    lost.setForeground(QColor(Qt::black));
    for (const qsizetype at : outcome->shownLost) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_resultView->document());
        // Positions in shownText serve as document positions, since a line end counts as one
        // character in both. The anchor stays at the lost character and the cursor moves one on,
        // so position 7 selects from 7 to 8.
        selection.cursor.setPosition(static_cast<int>(at));
        selection.cursor.setPosition(static_cast<int>(at) + 1, QTextCursor::KeepAnchor);
        selection.format = lost;
        selections.append(selection);
    }
    m_resultView->setExtraSelections(selections);

    // The job's encoding is the outcome's too: a change of the preferences would have raised the
    // generation and ended this call at the top.
    const QString encoding = encodingName(m_job.preferences.encoding);
    QString note;
    if (!outcome->failure.isEmpty())
        note = tr("整形できませんでした：%1").arg(outcome->failure);
    else if (outcome->replaced > 0)
        note = tr("%1 で表せない文字：%2（ファイルでは ? になります）")
                   .arg(encoding)
                   .arg(outcome->replaced);
    else
        note = tr("%1 行、出力：%2").arg(outcome->lines.size()).arg(encoding);
    if (outcome->shownOnly)
        note += tr("（結果は先頭の %1 文字だけを表示しています）").arg(outcome->shownText.size());
    m_noteLabel->setText(note);

    QStringList errors;
    for (const engine::PatternError& error : outcome->patternErrors)
        errors << tr("正規表現を解釈できませんでした。項目：%1\n%2")
                      .arg(captionOf(error.kind), messageText(error.asMessage()));
    m_errorLabel->setText(errors.join(u'\n'));
    m_errorLabel->setVisible(!errors.isEmpty());
    emit shown(outcome->patternErrors);
    // m_waiting is emptied before the calls, so a callback that calls whenShown() again waits for
    // the next outcome and does not change the list being walked.
    for (const auto& then : std::exchange(m_waiting, {})) then(*outcome);
}

}  // namespace zunvelo::app
