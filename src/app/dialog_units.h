#pragma once
// The .ui files keep the templates' geometry in dialog units; these turn it into pixels
// for the font the window actually uses, the way a dialog manager does.

#include <QFont>
#include <QRect>

class QWidget;

namespace zunvelo::app {

// Pixels per 4 horizontal and per 8 vertical dialog units: the font's average width of
// the Latin alphabet and its line height.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

DialogBaseUnits baseUnitsFor(const QFont& font);

QRect toPixels(const QRect& dialogUnits, DialogBaseUnits units);

// Converts the geometry of every direct child of `container`, and the container's own
// size, from dialog units to pixels.
void convertDialogGeometry(QWidget* container, DialogBaseUnits units);

}  // namespace zunvelo::app
