/*
 * Declares a QObject whose private slots Qt Test finds through the meta-object and calls in the
 * order declared, once main hands an instance to QTest::qExec.
 */
#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class FileIntakeTest : public QObject {
    Q_OBJECT
private slots:
    void dropSkipsEmptyFilesAndFolders();
    void eachRowGetsItsOwnMark();
    void dropsFromAFileManagerTakeOnlyLocalFiles();
    void aDropWithoutFilesKeepsTheList();
    void aLongNameIsTakenWhole();
    void anExceptionFailsOnlyItsOwnFile();
    void aWindowGoneDuringAnIntakeTakesItsBusyCursor();
    void openRunsTheChosenFileWithTheChosenCodePage();
    void cancellingOpenChangesNothing();
    // Qt Test calls the slot ending in _data first and then runs its namesake once per row, so the
    // two names must stay in step.
    void theUsedCodePageCarriesToTheNextDrop_data();
    void theUsedCodePageCarriesToTheNextDrop();
    void pdfsAreFormattedByTheirTextLayerAndLeaveTheCodePage();
    void anInvalidPatternIsReportedAndTheIntakeGoesOn();
    void anInvalidFirstPatternSaysTheKindHasNoRule();
    void noSecondIntakeStartsInsideTheFirst();
    void cancelStopsTheRunningFileAndTakesNoMore();
    void theDecodersMessagesAreShownByTheWindowAndWaitedFor();
    void everyMessageHasWordsInTheWindowAndInTheTool();
    void resultRowsOpenTheirFormattedFile();
    void theCommandLineToolWritesTheSameBytes();
    void theReflowOptionsGiveTheCommandLineToolsBytes();
};

}  // namespace zunvelo::app::testing
