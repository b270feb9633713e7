#pragma once

#include <QObject>

namespace zunvelo::app::testing {

// Runs under the ordinary scale and again with QT_SCALE_FACTOR=2 (a ctest entry of its own).
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionIsWholeAtTheSmallestSize();
    void editBoxesGrowWithTheWidthAndTheListWithTheHeight();
    void theResultListsColumnsFitAtTheDefaultSize();
};

}  // namespace zunvelo::app::testing
