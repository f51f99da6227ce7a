/*
 * Builds the font the windows use and sets a widget's background or text colour through its
 * palette.
 */
#include "ui/WindowLook.h"

#include <QPalette>
#include <QWidget>

namespace terzine {

QFont WindowFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Only the Window role changes; the copied palette keeps the rest.
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Makes the widget fill itself with that role before its own painting.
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
