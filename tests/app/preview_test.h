/*
 * Qt Test finds these cases through the meta-object and runs the private slots in the order
 * declared, so a slot moved out of that section no longer runs as a test.
 */
#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void thePreviewFollowsAnEdit();
    void theLinesTabJoinsWhatTheResultJoins();
    void aPdfKeepsItsPagesForTheEditsAfterIt();
    void aBrokenPatternIsMarkedWithoutABox();
    // Not a test itself: Qt Test calls it first and runs the slot of the same name without _data
    // once per row it adds, so rename both together.
    void aLongResultIsShownFromItsBeginningAndCountedWhole_data();
    void aLongResultIsShownFromItsBeginningAndCountedWhole();
    void theResultIsWhatTheIntakeWrites_data();
    void theResultIsWhatTheIntakeWrites();
    void pasteFormatsAndCopyCopiesAgain();
    void clipboardLineEndsInOnePass_data();
    void clipboardLineEndsInOnePass();
    void aLargePasteReachesTheClipboardWhole();
    void aClipboardWithoutTextChangesNothing_data();
    void aClipboardWithoutTextChangesNothing();
    void previewFileReadsWithTheChosenCodePageAndWritesNothing();
    void aTextFileStaysATextFileForTheEditsAfterIt();
    void preferencesLeaveTheSavedSectionsAlone();
};

}  // namespace zunvelo::app::testing
