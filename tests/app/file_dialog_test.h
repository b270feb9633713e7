/*
 * Declares the file dialog's test cases as private slots, because Qt Test finds and runs only
 * those.
 */
#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void encodingListHoldsTheCodePagesInListOrder();
    void selectionTextFollowsTheChosenEntry();
    void lineBreakAndByteOrderMarkAreDisabled();
};

}  // namespace zunvelo::app::testing
