// The windows' colours and the two ways a widget takes one, apart from the
// font, so a window's look reads in one place.
#pragma once

#include "core/Palette.h"

#include <QColor>

class QWidget;

namespace terzine {

inline QColor PureRed() {
    return QColor(255, 0, 0);
}
inline QColor PureBlue() {
    return QColor(0, 0, 255);
}
inline QColor KeypadGreen() {
    return QColor(0, 128, 0);
}
// The scroll-bar colour of the classic desktop scheme, which Qt has no role for.
inline const QColor kScrollBarColour = QColor(200, 200, 200);

// A chart colour as the window paints it.
inline QColor QColorOf(const TPaletteColour& colour) {
    return QColor(colour.R, colour.G, colour.B);
}

// Paints a widget's background in a solid colour.
void SetBackground(QWidget* widget, const QColor& colour);
// Sets a widget's text colour (labels, buttons and check boxes alike).
void SetTextColour(QWidget* widget, const QColor& colour);

} // namespace terzine
