#pragma once
// A rule proposed from lines the user marked in the preview: the pattern, which of the
// marked lines it takes and which other lines of the text it takes as well. The user
// accepts it, edits it (what it takes follows the edit), marks taken lines as not of the
// kind and asks again, or cancels.

#include "engine/element_kind.h"

#include <QDialog>

#include <cstddef>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zunvelo::app {

class RuleProposalDialog : public QDialog {
    Q_OBJECT
public:
    // `lines` are the text's input lines and must outlive the dialog; `marked` and
    // `excluded` index into them.
    RuleProposalDialog(engine::ElementKind kind, std::vector<std::u16string_view> lines,
                       std::set<std::size_t> marked, std::set<std::size_t> excluded,
                       QWidget* parent = nullptr);

    // Shows the dialog until it is answered: QDialog::Accepted or QDialog::Rejected.
    int run();

    QString pattern() const;
    // The marks as they stand after the rounds in the dialog.
    const std::set<std::size_t>& marked() const { return m_marked; }
    const std::set<std::size_t>& excluded() const { return m_excluded; }
    // The two counts shown: marked lines the pattern takes, other lines it takes.
    std::size_t markedTaken() const { return m_markedTaken; }
    std::vector<std::size_t> othersTaken() const { return m_othersTaken; }
    QString summary() const;

    void setPattern(const QString& pattern);
    // Another round: the taken lines given (indices into the text) become "not this kind",
    // and a new rule is proposed.
    void excludeAndProposeAgain(const std::vector<std::size_t>& lines);

    // Test seam: the next run() shows nothing and calls `answer` with the dialog instead,
    // which returns QDialog::Accepted or QDialog::Rejected. Used once.
    static void answerNextWith(std::function<int(RuleProposalDialog&)> answer);

private:
    void propose();
    void showTaking();
    void excludeChecked();

    engine::ElementKind m_kind;
    std::vector<std::u16string_view> m_lines;
    std::set<std::size_t> m_marked;
    std::set<std::size_t> m_excluded;
    std::size_t m_markedTaken = 0;
    std::vector<std::size_t> m_othersTaken;
    bool m_compiles = false;

    QLineEdit* m_patternEdit;
    QLabel* m_summaryLabel;
    QListWidget* m_othersList;
    QPushButton* m_acceptButton;
    QPushButton* m_againButton;

    static inline std::function<int(RuleProposalDialog&)> s_nextAnswer;
};

}  // namespace zunvelo::app
