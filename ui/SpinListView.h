#pragma once

#include "input/SpinHistory.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QStaticText>

#include <vector>

class QTimer;

namespace terzine {

// One of the two lists of the spin history, newest spin at the top. It keeps
// no lines of its own: it paints only the rows on screen, built from the
// history's stored numbers, so listing a spin costs the same at any length.
class TSpinListView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    enum class TColumn { Numbers, Streets };
    static constexpr int kRowHeight = 22;

    TSpinListView(const TSpinHistory& history, TColumn column, QWidget* parent);

    size_t RowCount() const;
    QString RowText(size_t row) const;
    // The row shown at the top.
    size_t TopRow() const;

    // Takes in rows added or removed since the last call: the scroll range
    // and a repaint. Call it once a frame, not once a spin.
    void SyncRows();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int VisibleRows() const;
    int ScrollMaximum() const;
    void ApplyScrollRange();
    int32_t ValueAtRow(size_t row) const;
    const QStaticText& RowGlyphs(size_t row);

    const TSpinHistory& History;
    TColumn Column;
    // A row shows one of 37 numbers or 13 streets: their laid-out text is
    // kept, so that a fast run's frames repaint the lists without shaping
    // text again (that was most of a frame's cost).
    std::vector<QStaticText> Glyphs;
    // When the scroll bar last took in the rows, and the later take-in
    // it waits for.
    QElapsedTimer SinceRange;
    QTimer* RangeTimer = nullptr;
};

} // namespace terzine
