// Rules from marked lines: the preview's Lines tab asks for a rule of a kind from the
// lines selected, the proposal dialog shows what it takes, and an accepted rule goes into
// the kind's box, checked. The marks of each kind add up over the rounds, for one text.
#include "app/kind_row.h"
#include "app/main_window.h"
#include "app/preview_panel.h"
#include "app/rule_proposal_dialog.h"
#include "engine/classify/rule_proposal.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zunvelo::app {

void MainWindow::connectRuleRequests() {
    connect(m_preview, &PreviewPanel::ruleAsked, this, &MainWindow::proposeRuleFor);
    connect(m_preview, &PreviewPanel::notOfKindMarked, this,
            [this](engine::ElementKind kind, const std::vector<std::size_t>& lines) {
                RuleMarks& marks = ruleMarks(kind);
                for (const std::size_t line : lines) {
                    marks.marked.erase(line);
                    marks.excluded.insert(line);
                }
                if (!marks.marked.empty()) {
                    proposeRuleFor(kind, {});
                    return;
                }
                showNote(tr("%1 の次の提案では、選んだ行を取りません。").arg(captionOf(kind)));
            });
}

// The marks belong to the text they were made on; another text starts afresh.
MainWindow::RuleMarks& MainWindow::ruleMarks(engine::ElementKind kind) {
    if (m_ruleMarksText != m_preview->outcome().text) {
        m_ruleMarksText = m_preview->outcome().text;
        m_ruleMarks = {};
    }
    return m_ruleMarks[static_cast<std::size_t>(kind)];
}

void MainWindow::proposeRuleFor(engine::ElementKind kind, const std::vector<std::size_t>& lines) {
    RuleMarks& marks = ruleMarks(kind);
    if (!m_ruleMarksText) return;
    // The dialog reads the text's lines while the preview may move on to another outcome.
    const std::shared_ptr<const std::u16string> text = m_ruleMarksText;
    RuleMarks asked = marks;
    for (const std::size_t line : lines) {
        asked.marked.insert(line);
        asked.excluded.erase(line);
    }
    RuleProposalDialog dialog(kind, engine::splitInputLines(*text), asked.marked, asked.excluded,
                              this);
    if (dialog.run() != QDialog::Accepted || dialog.pattern().isEmpty()) return;
    if (m_ruleMarksText == text) marks = {dialog.marked(), dialog.excluded()};
    editBox(kind)->setText(dialog.pattern());
    checkBox(kind)->setChecked(true);
}

}  // namespace zunvelo::app
