/*
 * Implements small widgets: a bevelled panel that lays out full-width bands, a label that works as
 * a button, a label that reads its caption and figure to assistive tools, and a spin box that
 * takes free text. In the spin box, typed text becomes a position through PositionForText and
 * ControlPosition, while the owner hears of text by TextChanged and of steps by UserStepped.
 */
#include "ui/Controls.h"

#include "core/Text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace terzine {

TPanel::TPanel(TBevel bevel, QWidget* parent) : QFrame(parent) {
    switch (bevel) {
    case TBevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        break;
    case TBevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        break;
    case TBevel::DoubleLowered:
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        break;
    }
}

void TPanel::DockTop(QWidget* band, int height) {
    Docked.push_back({band, height, true});
    PlaceDocked();
}

void TPanel::DockBottom(QWidget* band, int height) {
    Docked.push_back({band, height, false});
    PlaceDocked();
}

void TPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceDocked();
}

void TPanel::PlaceDocked() {
    const QRect inside = contentsRect();
    for (const TDocked& docked : Docked) {
        // QRect::bottom() is the last row inside, hence the + 1: with rows 1 to 98, a band 20 high
        // starts at 79 and ends at 98. Bands are placed from the panel's edge, not from each
        // other.
        const int top = docked.AtTop ? inside.top() : inside.bottom() + 1 - docked.Height;
        docked.Band->setGeometry(inside.left(), top, inside.width(), docked.Height);
    }
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Clicked();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

// A label draws no focus frame of its own; without one a keyboard user
// could not tell that it has the focus.
void TClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

TFigureLabel::TFigureLabel(QWidget* parent) : QLabel(parent) {}

void TFigureLabel::SetCaption(const QString& caption) {
    Caption = caption;
    NameForReader();
}

void TFigureLabel::SetFigure(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    NameForReader();
}

void TFigureLabel::NameForReader() {
    setAccessibleName(text().isEmpty() ? Caption : Caption + QStringLiteral(": ") + text());
}

// Keeps the low 16 bits as a signed number before clamping, so large values wrap: 65541 gives 5,
// and 40000 gives -25536, which ends at the minimum if that is higher.
int32_t ControlPosition(int64_t value, int32_t minimum, int32_t maximum) {
    const auto position = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    return std::clamp<int32_t>(position, minimum, maximum);
}

TStepSpinBox::TStepSpinBox(int minimum, int maximum, int32_t typedFallback, QWidget* parent)
    : QSpinBox(parent), TypedFallback(typedFallback) {
    setRange(minimum, maximum);
    setSingleStep(1);
    setWrapping(false);
    // The owner follows the text as it is typed; the box itself must not
    // take half-typed text as a position.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TStepSpinBox::TextChanged);
    // The box writes a new position's text with the edit's signals blocked.
    connect(this, &QSpinBox::valueChanged, this, [this] { emit TextChanged(lineEdit()->text()); });
}

void TStepSpinBox::SetTypingAllowed(bool allowed) {
    lineEdit()->setReadOnly(!allowed);
}

// The fallback goes through the same wrap and clamp as a typed number, so the result is within the
// range whatever the text.
int TStepSpinBox::PositionForText(const QString& text) const {
    return ControlPosition(ParseIntOr(text.toStdString(), TypedFallback), minimum(), maximum());
}

// Arrow keys, buttons and the wheel arrive here, setValue does not. The signal follows the move,
// so a listener reads the new position, and it comes even when a limit stopped the step.
void TStepSpinBox::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    emit UserStepped();
}

// Nothing is refused while typing; valueFromText makes a position of whatever stands there.
QValidator::State TStepSpinBox::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

int TStepSpinBox::valueFromText(const QString& text) const {
    return PositionForText(text);
}

} // namespace terzine
