#pragma once

#include "report/SweepFigures.h"

#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace terzine {

// One figure of a sweep's cells, drawn by the shape of its grid as the
// sweep's page draws it: against the setting swept when there is one list
// (the estimate with its 95% band, the exact value as a dashed line, the
// wheel's cost across the cost's chart; the exact value alone, solid, for
// cells of no games); as a heat map of the first two
// lists, one for each value of the others, with the value written in each
// cell that has room, the exact value for cells of no games. Cells with
// nothing to show yet are left grey.
class TSweepChartView : public QWidget {
    Q_OBJECT
  public:
    explicit TSweepChartView(QWidget* parent);

    void SetCells(const TSweepConfig& config, std::vector<TSweepCell> cells);
    // A cell's exact answer found while its games are still to play.
    void SetExact(uint64_t cell, const TExactBeside& exact);
    void SetFigure(TSweepFigure figure);
    TSweepFigure Figure() const { return Shown; }
    // The cell drawn selected; none when out of the grid.
    void SetSelectedCell(uint64_t cell);

    QSize sizeHint() const override { return {700, 340}; }
    QSize minimumSizeHint() const override { return {300, 200}; }

  signals:
    // A cell clicked in a heat map or at a point of the line.
    void CellClicked(uint64_t cell);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct THeatPanel {
        QRectF Map;
        uint64_t Slice = 0;
    };
    std::vector<const TSweepCell*> ByIndex() const;
    void DrawLine(QPainter& painter, const QRectF& plot) const;
    void DrawHeatMaps(QPainter& painter) const;
    void DrawHeatMap(QPainter& painter, const THeatPanel& panel, const TColourScale& scale) const;
    std::vector<THeatPanel> HeatPanels() const;
    uint64_t CellAt(uint64_t row, uint64_t column, uint64_t slice) const;
    QString SliceText(uint64_t slice) const;

    TSweepConfig Config;
    std::vector<TSweepCell> Cells;
    TSweepFigure Shown = TSweepFigure::WonPercent;
    uint64_t Selected = UINT64_MAX;
};

} // namespace terzine
