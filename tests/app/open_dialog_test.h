#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class OpenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void encodingListHoldsTheCodePagesInListOrder();
    void everyOpeningStartsOnTheAutomaticEntry();
    void lineBreakAndByteOrderMarkAreDisabled();
    void theFilterOffersTextAndPdfFilesFirst();
};

}  // namespace zunvelo::app::testing
