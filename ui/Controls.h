#pragma once

#include <QFrame>
#include <QLabel>
#include <QSpinBox>

#include <cstdint>
#include <vector>

class QLineEdit;

namespace terzine {

// A panel whose children stand at fixed positions, except the bands docked
// along its top or bottom edge, which follow its width.
class TPanel : public QFrame {
    Q_OBJECT
  public:
    enum class TBevel { Raised, Lowered, DoubleLowered };

    TPanel(TBevel bevel, QWidget* parent);

    void DockTop(QWidget* band, int height);
    void DockBottom(QWidget* band, int height);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct TDocked {
        QWidget* Band;
        int Height;
        bool AtTop;
    };
    void PlaceDocked();

    std::vector<TDocked> Docked;
};

// A label that reports a click of the left mouse button, or Space or Enter
// while it has the focus.
class TClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A label that shows one figure of the game. A screen reader reads a label
// by its accessible name alone, so the name carries the caption and the
// figure together ("Cassa: -12"), or the caption alone while it is blank.
class TFigureLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TFigureLabel(QWidget* parent);

    void SetCaption(const QString& caption);
    void SetFigure(const QString& text);

  private:
    void NameForReader();

    QString Caption;
};

// The position that an up-down control shows for a stored value: the low 16
// bits taken as a signed number, kept within the control's range.
int32_t ControlPosition(int64_t value, int32_t minimum, int32_t maximum);

// An up-down control with its edit box in one widget. Every step that the
// user makes (arrow click, held arrow, wheel, Up or Down key) is reported
// with UserStepped, and only those: positions set by the program are not.
// Typed text is never refused: the owner's text handler decides what it
// means, and the box reads it the same way when it loses the focus.
class TStepSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    TStepSpinBox(int minimum, int maximum, int32_t typedFallback, QWidget* parent);

    // The edit box part, under its own name.
    QLineEdit* Editor() const { return lineEdit(); }
    void SetTypingAllowed(bool allowed);

    // The position that a typed text stands for.
    int PositionForText(const QString& text) const;

    void stepBy(int steps) override;

  signals:
    void UserStepped();
    // The shown text changed: typed by the user, or written by a new position.
    void TextChanged(const QString& text);

  protected:
    // Both arrows stay live at the ends of the range: a press there still
    // counts as a step that stores the position.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString& text, int& position) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString&) const override {}

  private:
    int32_t TypedFallback;
};

} // namespace terzine
