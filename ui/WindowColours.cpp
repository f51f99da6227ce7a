// Puts the windows' colours into a widget's palette.
#include "ui/WindowColours.h"

#include <QPalette>
#include <QWidget>

namespace terzine {

// Works on a copy of the widget's palette, so its other colour roles keep their values.
void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a plain child widget leaves its background unpainted and its parent shows
    // through, whatever its palette says.
    widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace terzine
