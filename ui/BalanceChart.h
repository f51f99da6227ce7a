#pragma once

#include "input/ChartScale.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QRubberBand;

namespace terzine {

struct TChartFrame;

// The balance of a game against its spins, with the stop levels as lines
// and the stakes as bars on an axis of their own. It reads the series as it
// is whenever it paints, one envelope per pixel column, so a paint costs the
// same at ten spins and at ten million. The mouse wheel zooms the spin axis
// around the cursor, a dragged band zooms to its spins. From the keyboard,
// + and - zoom around the middle, the arrows move the view by a quarter and
// Home and End go to the game's first and last spins.
class TBalanceChart : public QWidget {
    Q_OBJECT
  public:
    explicit TBalanceChart(const TBalanceSeries& series, QWidget* parent = nullptr);
    ~TBalanceChart() override;

    // Takes in the game as it now stands and paints at the next frame.
    void Follow(int64_t stopWin, int64_t stopLoss);

    void ShowWholeGame();
    void ZoomToSpins(int64_t first, int64_t last);
    // By `factor` (below 1 zooms in) around fraction `at` of the plot's width.
    void ZoomAround(double at, double factor);
    // By `spins` (negative: towards the first spin), within the game.
    void MoveBy(int64_t spins);

    // The chart at `size`, on any device: the window, an image, an SVG file.
    void Render(QPainter& painter, QSize size) const;

    TSpinRange VisibleSpins() const;
    bool IsZoomed() const { return Zoom.has_value(); }
    int64_t StopWin() const { return StopWinLevel; }
    int64_t StopLoss() const { return StopLossLevel; }
    // The columns the latest paint drew, and how many paints there were.
    const std::vector<TChartColumn>& PaintedColumns() const { return Painted; }
    int PaintCount() const { return Paints; }
    // Where the point of `spin` sits, the height of a balance, and the
    // tooltip at a place (empty away from the curve).
    QPointF PositionOf(int64_t spin) const;
    double HeightOf(int64_t balance) const;
    QString ToolTipAt(QPointF place) const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TChartFrame FrameOf(QSize size) const;
    void ZoomTo(std::optional<TSpinRange> zoom);
    void StretchBand(double x);

    const TBalanceSeries& Series;
    std::optional<TSpinRange> Zoom;
    int64_t StopWinLevel = 0;
    int64_t StopLossLevel = 0;
    std::vector<TChartColumn> Painted;
    int Paints = 0;
    QRubberBand* Band = nullptr;
    std::optional<double> BandStart;
    // The pixels of the dense columns, kept from one paint to the next.
    mutable QImage Layer;
    // The left and right margins of the latest frame, where the next starts.
    mutable std::pair<double, double> Margins{60, 60};
};

} // namespace terzine
