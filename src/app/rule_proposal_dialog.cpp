/*
 * Lets the user settle on a pattern for one kind of element and see at once which lines of the
 * text it takes. propose() gets a pattern from the marked and excluded lines, and showTaking()
 * tests whatever stands in the box against the lines and splits those taken into marked ones and
 * others. Checking some of the others and asking again moves them to the excluded lines and starts
 * the round anew. The pattern is read with pattern() after run(); nothing is stored as a rule
 * here.
 */
#include "app/rule_proposal_dialog.h"

#include "app/kind_row.h"
#include "engine/classify/rule_proposal.h"
#include "engine/classify/rule_set.h"
#include "engine/classify/u16_search.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace zunvelo::app {
namespace {

// A list of many thousand taken lines helps nobody; the count says how many there are.
constexpr std::size_t kMostListed = 500;

constexpr int kLineRole = Qt::UserRole;

// The lines a pattern takes, as a rule of the kind would test each line; none when it
// does not compile.
std::optional<std::vector<std::size_t>> linesTakenBy(
    const QString& pattern, const std::vector<std::u16string_view>& lines) {
    std::optional<engine::RuleRegex> regex;
    try {
        regex = engine::compilePattern(pattern.toStdU16String());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    engine::U16Searcher searcher;
    std::vector<std::size_t> taken;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        try {
            if (searcher.contains(*regex, lines[index])) taken.push_back(index);
        } catch (const std::exception&) {
            // A line too complex for the pattern is not taken, as in a run.
        }
    }
    return taken;
}

}  // namespace

// The lines are views into a text the dialog does not own, so the caller must keep that text alive
// as long as the dialog.
RuleProposalDialog::RuleProposalDialog(engine::ElementKind kind,
                                       std::vector<std::u16string_view> lines,
                                       std::set<std::size_t> marked, std::set<std::size_t> excluded,
                                       QWidget* parent)
    : QDialog(parent),
      m_kind(kind),
      m_lines(std::move(lines)),
      m_marked(std::move(marked)),
      m_excluded(std::move(excluded)),
      m_patternEdit(new QLineEdit(this)),
      m_summaryLabel(new QLabel(this)),
      m_othersList(new QListWidget(this)),
      m_acceptButton(nullptr),
      m_againButton(nullptr) {
    setObjectName(QStringLiteral("ruleProposalDialog"));
    setWindowTitle(tr("%1 の規則").arg(captionOf(kind)));
    m_patternEdit->setObjectName(QStringLiteral("proposalPatternEdit"));
    m_summaryLabel->setObjectName(QStringLiteral("proposalSummaryLabel"));
    m_othersList->setObjectName(QStringLiteral("proposalOthersList"));
    m_summaryLabel->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    m_acceptButton = buttons->addButton(tr("規則にする"), QDialogButtonBox::AcceptRole);
    m_againButton =
        buttons->addButton(tr("チェックした行を除いて提案し直す"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_againButton, &QPushButton::clicked, this, &RuleProposalDialog::excludeChecked);
    // textEdited comes from typing and not from setText(), so propose() and setPattern() call
    // showTaking() themselves and the lines are tested once per change.
    connect(m_patternEdit, &QLineEdit::textEdited, this, &RuleProposalDialog::showTaking);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("正規表現："), this));
    layout->addWidget(m_patternEdit);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(
        new QLabel(tr("印を付けていないのに取る行（この種類でない行にチェック）："), this));
    layout->addWidget(m_othersList, 1);
    layout->addWidget(buttons);
    resize(560, 360);
    // Last, since showTaking() fills the list and sets both buttons, which are null until they are
    // added above.
    propose();
}

void RuleProposalDialog::propose() {
    // The sets hand their indices over in ascending order and without duplicates.
    const std::vector<std::size_t> marked(m_marked.begin(), m_marked.end());
    const std::vector<std::size_t> excluded(m_excluded.begin(), m_excluded.end());
    const engine::RuleProposal proposal = engine::proposeRule(m_lines, marked, excluded);
    m_patternEdit->setText(QString::fromStdU16String(proposal.pattern));
    showTaking();
}

// What the pattern in the box takes of the text, whoever wrote it.
void RuleProposalDialog::showTaking() {
    m_othersTaken.clear();
    m_markedTaken = 0;
    m_othersList->clear();
    const QString pattern = m_patternEdit->text();
    // An empty box is not compiled, as an empty pattern would match every line. It counts as no
    // result and leaves m_compiles false, which also keeps the accept button off.
    const auto taken = pattern.isEmpty() ? std::nullopt : linesTakenBy(pattern, m_lines);
    m_compiles = taken.has_value();
    if (taken) {
        for (const std::size_t index : *taken) {
            if (m_marked.contains(index)) {
                ++m_markedTaken;
                continue;
            }
            m_othersTaken.push_back(index);
            // Counted before the limit is tested, so the summary stays right when the list is cut:
            // with 800 other lines taken, 500 are listed and 800 reported.
            if (m_othersTaken.size() > kMostListed) continue;
            auto* item = new QListWidgetItem(
                tr("%1 行目：%2")
                    .arg(index + 1)
                    .arg(QString::fromUtf16(m_lines[index].data(),
                                            static_cast<qsizetype>(m_lines[index].size()))),
                m_othersList);
            item->setData(kLineRole, QVariant::fromValue(static_cast<qulonglong>(index)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_summaryLabel->setText(summary());
    m_acceptButton->setEnabled(m_compiles);
    m_againButton->setEnabled(!m_othersTaken.empty());
}

QString RuleProposalDialog::summary() const {
    // Tested first, because an empty box leaves m_compiles false as well and would be reported as
    // a pattern that cannot be read.
    if (m_patternEdit->text().isEmpty())
        return tr("印を付けた行をすべて取り、除いた行を取らない規則は見つかりませんでした。");
    if (!m_compiles) return tr("この正規表現は解釈できません。");
    return tr("印を付けた行：%1 行のうち %2 行を取ります。ほかの行：%3 行を取ります。")
        .arg(m_marked.size())
        .arg(m_markedTaken)
        .arg(m_othersTaken.size());
}

void RuleProposalDialog::setPattern(const QString& pattern) {
    m_patternEdit->setText(pattern);
    showTaking();
}

void RuleProposalDialog::excludeAndProposeAgain(const std::vector<std::size_t>& lines) {
    for (const std::size_t index : lines) {
        if (index >= m_lines.size()) continue;
        // A line cannot be wanted and unwanted at once, so it leaves the marked set. The excluded
        // set grows from round to round, so each later proposal is given the earlier exclusions
        // too.
        m_marked.erase(index);
        m_excluded.insert(index);
    }
    propose();
}

void RuleProposalDialog::excludeChecked() {
    // The indices are gathered first, since the new proposal clears the list and deletes the items
    // being walked.
    std::vector<std::size_t> lines;
    for (int row = 0; row < m_othersList->count(); ++row) {
        const QListWidgetItem* item = m_othersList->item(row);
        if (item->checkState() == Qt::Checked)
            lines.push_back(static_cast<std::size_t>(item->data(kLineRole).toULongLong()));
    }
    if (!lines.empty()) excludeAndProposeAgain(lines);
}

QString RuleProposalDialog::pattern() const { return m_patternEdit->text(); }

int RuleProposalDialog::run() {
    if (s_nextAnswer) {
        // Taken out before the call, so the answer serves one dialog and may itself set another
        // for the next.
        const auto answer = std::exchange(s_nextAnswer, {});
        return answer(*this);
    }
    return exec();
}

void RuleProposalDialog::answerNextWith(std::function<int(RuleProposalDialog&)> answer) {
    s_nextAnswer = std::move(answer);
}

}  // namespace zunvelo::app
