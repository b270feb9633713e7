/*
 * Scales geometry from dialog units to pixels by base units measured from a font.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

#include <cmath>

namespace zunvelo::app {

DialogBaseUnits baseUnitsFor(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The mean width of 52 letters, rounded in integers: an alphabet 390 pixels wide gives (15 +
    // 1) / 2 = 8, for a true mean of 7.5.
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

static int scaled(int value, int base, int per) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / per));
}

QRect toPixels(const QRect& dialogUnits, DialogBaseUnits units) {
    return {scaled(dialogUnits.x(), units.x, 4), scaled(dialogUnits.y(), units.y, 8),
            scaled(dialogUnits.width(), units.x, 4), scaled(dialogUnits.height(), units.y, 8)};
}

// Works in place and leaves no mark, so a second call on the same container would scale the pixels
// again.
void convertDialogGeometry(QWidget* container, DialogBaseUnits units) {
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        child->setGeometry(toPixels(child->geometry(), units));
    }
    const QRect own = toPixels(QRect(QPoint(0, 0), container->size()), units);
    container->setFixedSize(own.size());
}

}  // namespace zunvelo::app
