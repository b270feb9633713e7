#pragma once

#include <QObject>

namespace zunvelo::app::testing {

// The rule helpers of the window: rules from marked lines, ready rule sets, the Help menu.
class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void aRuleFromMarkedLinesGoesIntoTheBox();
    void aCancelledProposalLeavesTheBoxAlone();
    void linesMarkedNotOfAKindStayOutOfItsRule();
    void aReadyRuleSetKeepsTheUsersOwnToBringBack();
    void aRuleSetFileTravelsAndABadOneChangesNothing();
    void helpTellsTheKindsTheKeysAndTheLibraries();
    void theWindowSpeaksEnglishWhenAsked();
    void theJapaneseWindowShowsNoEnglish();
};

}  // namespace zunvelo::app::testing
