#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace terzine {

// The application title: the caption of every message box. Its trailing
// blank belongs to it.
inline const QString kApplicationTitle = QStringLiteral("Morlan by Terzine ");

// "Times New Roman" at a height in pixels; fontconfig gives the metric twin
// Liberation Serif where the original is not installed.
QFont WindowFont(int pixels, bool bold);

inline QColor PureRed() { return QColor(255, 0, 0); }
inline QColor PureBlue() { return QColor(0, 0, 255); }
inline QColor KeypadGreen() { return QColor(0, 128, 0); }
// The scroll-bar colour of the classic desktop scheme, which Qt has no role for.
inline const QColor kScrollBarColour = QColor(200, 200, 200);

// Paints a widget's background in a solid colour.
void SetBackground(QWidget* widget, const QColor& colour);
// Sets a widget's text colour (labels, buttons and check boxes alike).
void SetTextColour(QWidget* widget, const QColor& colour);

} // namespace terzine
