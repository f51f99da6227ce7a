#include "ui/BalanceChart.h"

#include "ui/WindowColours.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace terzine {
namespace {

// The stakes' colour is opaque: a translucent fill costs a blend per pixel,
// too slow for a bar in each of a thousand columns.

// The stakes stand in the lower part of the plot, under most of the curve.
constexpr double kStakeShare = 0.3;
constexpr double kHoverPixels = 5;
constexpr double kWheelZoom = 0.8; // per notch
constexpr double kMinBandPixels = 4;
constexpr double kTickPixels = 4;
// Wider slots than this get a dot on every spin and a smooth curve.
constexpr double kDotSlotPixels = 8;

QString Number(double value) {
    return QString::number(static_cast<qint64>(std::llround(value)));
}

double WidestLabel(const QFontMetricsF& metrics, const std::vector<double>& values) {
    double widest = 0;
    for (double value : values)
        widest = std::max(widest, metrics.horizontalAdvance(Number(value)));
    return widest;
}

} // namespace

// Where everything goes at one size: the spins in view, the plot's
// rectangle, the balances at its bottom and top and the axes' values.
struct TChartFrame {
    TSpinRange View;
    QRectF Plot;
    double Low = -1;
    double High = 1;
    double StakeTop = 1;
    int64_t StopWin = 0;
    int64_t StopLoss = 0;
    std::vector<double> BalanceTicks;
    std::vector<double> StakeTicks;
    std::vector<double> SpinTicks;
    std::vector<TChartColumn> Columns;

    bool Drawable() const { return Plot.width() >= 8 && Plot.height() >= 8; }
    // A column for every pixel, each of one spin or more.
    bool Dense() const { return View.Count() >= static_cast<int64_t>(Plot.width()); }
    double SlotWidth() const { return Plot.width() / static_cast<double>(View.Count()); }
    double XOf(double spin) const {
        return Plot.left() + (spin - static_cast<double>(View.First) + 0.5) * SlotWidth();
    }
    double XOf(const TChartColumn& column) const {
        return XOf(static_cast<double>(column.FirstSpin) +
                   static_cast<double>(column.LastSpin - column.FirstSpin) / 2);
    }
    double YOf(double balance) const {
        return Plot.bottom() - (balance - Low) / (High - Low) * Plot.height();
    }
    double StakeYOf(double stake) const {
        return Plot.bottom() - stake / StakeTop * Plot.height() * kStakeShare;
    }
    int64_t SpinAt(double x) const {
        const auto slot = static_cast<int64_t>(std::floor((x - Plot.left()) / SlotWidth()));
        return View.First + std::clamp<int64_t>(slot, 0, View.Count() - 1);
    }
};

namespace {

class TChartPainter {
  public:
    TChartPainter(QPainter& painter, const TChartFrame& frame)
        : P(painter), F(frame), Metrics(painter.font()) {}

    void Paint(QSize size, QImage& scratch) {
        P.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
        if (!F.Drawable()) return;
        P.save();
        P.setClipRect(F.Plot);
        Grid();
        // Pixels for the screen and images; an SVG file gets lines.
        if (F.Dense() && P.paintEngine()->type() == QPaintEngine::Raster) {
            PixelColumns(scratch);
        } else {
            Stakes();
            Curve();
        }
        StopLines();
        P.restore();
        // Around the plot, not on its first column.
        P.setPen(QPen(QColorOf(kFrameColour), 0));
        P.drawRect(F.Plot.adjusted(-1, -1, 0, 0));
        Axes(size);
        Legend();
    }

  private:
    void Grid() {
        P.setPen(QPen(QColorOf(kGridColour), 0));
        for (double value : F.BalanceTicks)
            P.drawLine(QLineF(F.Plot.left(), F.YOf(value), F.Plot.right(), F.YOf(value)));
        for (double spin : F.SpinTicks)
            P.drawLine(QLineF(F.XOf(spin), F.Plot.top(), F.XOf(spin), F.Plot.bottom()));
    }

    // A column a pixel: each one's bar and its stretch of the curve, from the
    // previous column's last balance to its lowest and highest, written
    // straight into the pixels, row by row so that the writes run along
    // memory. A thousand narrow fills or a zigzag line across the plot cost
    // several times as much, and more the taller the columns.
    void PixelColumns(QImage& layer) {
        const QSize size(static_cast<int>(F.Plot.width()), static_cast<int>(F.Plot.height()));
        if (layer.size() != size) layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        const std::vector<TPixelColumn> columns = PixelSpans(size);
        const QRgb balance = QColorOf(kBalanceColour).rgba();
        const QRgb stake = QColorOf(kStakeColour).rgba();
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const TPixelColumn& column = columns[static_cast<size_t>(x)];
                row[x] = y >= column.CurveTop && y <= column.CurveBottom ? balance
                         : y >= column.StakeTop                          ? stake
                                                                         : 0;
            }
        }
        P.drawImage(F.Plot.topLeft(), layer);
    }

    // Rows of the plot, from its top.
    struct TPixelColumn {
        int CurveTop = INT_MAX;
        int CurveBottom = -1;
        int StakeTop = INT_MAX;
    };

    std::vector<TPixelColumn> PixelSpans(QSize size) const {
        std::vector<TPixelColumn> columns(static_cast<size_t>(size.width()));
        const auto rowOf = [&](double y) {
            return std::clamp(static_cast<int>(y - F.Plot.top()), 0, size.height() - 1);
        };
        std::optional<int64_t> previous;
        for (const TChartColumn& column : F.Columns) {
            const int x =
                std::clamp(static_cast<int>(F.XOf(column) - F.Plot.left()), 0, size.width() - 1);
            TPixelColumn& pixels = columns[static_cast<size_t>(x)];
            const int64_t low = std::min(column.MinBalance, previous.value_or(column.MinBalance));
            const int64_t high = std::max(column.MaxBalance, previous.value_or(column.MaxBalance));
            pixels.CurveTop = std::min(pixels.CurveTop, rowOf(F.YOf(static_cast<double>(high))));
            pixels.CurveBottom =
                std::max(pixels.CurveBottom, rowOf(F.YOf(static_cast<double>(low))));
            if (column.MaxStake != 0)
                pixels.StakeTop = std::min(pixels.StakeTop, rowOf(F.StakeYOf(column.MaxStake)));
            previous = column.LastBalance;
        }
        return columns;
    }

    // One bar for each column with an attack.
    void Stakes() {
        const double width = std::max(1.0, F.SlotWidth() * 0.6);
        for (const TChartColumn& column : F.Columns) {
            if (column.MaxStake == 0) continue;
            const double top = F.StakeYOf(column.MaxStake);
            P.fillRect(QRectF(F.XOf(column) - width / 2, top, width, F.Plot.bottom() - top),
                       QColorOf(kStakeColour));
        }
    }

    void StopLines() {
        P.setRenderHint(QPainter::Antialiasing, false);
        StopLine(static_cast<double>(F.StopWin), QColorOf(kStopWinColour));
        StopLine(-static_cast<double>(F.StopLoss), QColorOf(kStopLossColour));
    }

    void StopLine(double level, const QColor& colour) {
        const double y = F.YOf(level);
        P.setPen(QPen(colour, 1.5, Qt::DashLine));
        P.drawLine(QLineF(F.Plot.left(), y, F.Plot.right(), y));
    }

    // Two points for a column of many spins, its lowest and highest balance,
    // the first being the one nearer the column before: the line joins the
    // columns and fills each one, so no spike between two pixels is lost.
    void Curve() {
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(F.Columns.size() * 2));
        double previous =
            F.Columns.empty() ? 0 : F.YOf(static_cast<double>(F.Columns.front().MinBalance));
        for (const TChartColumn& column : F.Columns) {
            const double x = F.XOf(column);
            double first = F.YOf(static_cast<double>(column.MinBalance));
            double second = F.YOf(static_cast<double>(column.MaxBalance));
            if (std::abs(second - previous) < std::abs(first - previous)) std::swap(first, second);
            line << QPointF(x, first);
            if (second != first) line << QPointF(x, second);
            previous = second;
        }
        // A wider pen would stroke the zigzag as one self-crossing outline,
        // hundreds of times slower.
        const bool fine = F.SlotWidth() >= kDotSlotPixels;
        P.setRenderHint(QPainter::Antialiasing, fine);
        P.setPen(QPen(QColorOf(kBalanceColour), 0));
        P.drawPolyline(line);
        if (fine || line.size() == 1) Dots(line);
    }

    void Dots(const QPolygonF& points) {
        P.setBrush(QColorOf(kBalanceColour));
        for (const QPointF& point : points)
            P.drawEllipse(point, 2.2, 2.2);
    }

    void Axes(QSize size) {
        P.setRenderHint(QPainter::Antialiasing, false);
        P.setPen(QColorOf(kTextColour));
        const double gap = kTickPixels + 2;
        for (double value : F.BalanceTicks) {
            const QString text = Number(value);
            const double y = F.YOf(value);
            P.drawLine(QLineF(F.Plot.left() - kTickPixels, y, F.Plot.left(), y));
            P.drawText(
                QPointF(F.Plot.left() - gap - Metrics.horizontalAdvance(text), y + MiddleOffset()),
                text);
        }
        for (double stake : F.StakeTicks) {
            const double y = F.StakeYOf(stake);
            P.drawLine(QLineF(F.Plot.right(), y, F.Plot.right() + kTickPixels, y));
            P.drawText(QPointF(F.Plot.right() + gap, y + MiddleOffset()), Number(stake));
        }
        const double labelsTop = F.Plot.bottom() + gap;
        for (double spin : F.SpinTicks) {
            const QString text = Number(spin);
            const double x = F.XOf(spin);
            P.drawLine(QLineF(x, F.Plot.bottom(), x, F.Plot.bottom() + kTickPixels));
            P.drawText(
                QPointF(x - Metrics.horizontalAdvance(text) / 2, labelsTop + Metrics.ascent()),
                text);
        }
        const QString spins = TBalanceChart::tr("Boules");
        P.drawText(QPointF(F.Plot.center().x() - Metrics.horizontalAdvance(spins) / 2,
                           labelsTop + Metrics.height() + Metrics.ascent()),
                   spins);
        SideTitle(TBalanceChart::tr("Cassa"), Metrics.ascent() + 2, F.Plot.center().y(), -90);
        SideTitle(TBalanceChart::tr("Puntata"), size.width() - Metrics.ascent() - 2,
                  F.Plot.bottom() - F.Plot.height() * kStakeShare / 2, 90);
    }

    double MiddleOffset() const { return (Metrics.ascent() - Metrics.descent()) / 2; }

    void SideTitle(const QString& text, double x, double y, double angle) {
        P.save();
        P.translate(x, y);
        P.rotate(angle);
        P.drawText(QPointF(-Metrics.horizontalAdvance(text) / 2, 0), text);
        P.restore();
    }

    // The stop levels' values are written here, where they hide no part of
    // the curve.
    void Legend() {
        double x = F.Plot.left();
        const double y = Metrics.height() * 0.5 + 4;
        x = LegendLine(x, y, QPen(QColorOf(kBalanceColour), 2), TBalanceChart::tr("Cassa"));
        x = LegendLine(x, y, QPen(QColorOf(kStopWinColour), 1.5, Qt::DashLine),
                       TBalanceChart::tr("Stop Win %1").arg(F.StopWin));
        x = LegendLine(x, y, QPen(QColorOf(kStopLossColour), 1.5, Qt::DashLine),
                       TBalanceChart::tr("Stop Loss %1").arg(-F.StopLoss));
        P.fillRect(QRectF(x, y - 5, 18, 10), QColorOf(kStakeColour));
        LegendText(x, y, TBalanceChart::tr("Puntata"));
    }

    double LegendLine(double x, double y, const QPen& pen, const QString& text) {
        P.setPen(pen);
        P.drawLine(QLineF(x, y, x + 18, y));
        return LegendText(x, y, text);
    }

    // The next entry's place.
    double LegendText(double x, double y, const QString& text) {
        P.setPen(QColorOf(kTextColour));
        P.drawText(QPointF(x + 24, y + MiddleOffset()), text);
        return x + 24 + Metrics.horizontalAdvance(text) + 18;
    }

    QPainter& P;
    const TChartFrame& F;
    QFontMetricsF Metrics;
};

// Zero and both stop levels always in sight: the curve is read against them.
void ScaleBalances(TChartFrame& frame) {
    double low = std::min(0.0, -static_cast<double>(frame.StopLoss));
    double high = std::max(0.0, static_cast<double>(frame.StopWin));
    if (const auto envelope = EnvelopeOf(frame.Columns)) {
        low = std::min(low, static_cast<double>(envelope->MinBalance));
        high = std::max(high, static_cast<double>(envelope->MaxBalance));
        frame.StakeTop = std::max(1.0, static_cast<double>(envelope->MaxStake));
    }
    const double margin = std::max(1.0, (high - low) * 0.05);
    frame.Low = low - margin;
    frame.High = high + margin;
}

} // namespace

TBalanceChart::TBalanceChart(const TBalanceSeries& series, QWidget* parent)
    : QWidget(parent), Series(series), Band(new QRubberBand(QRubberBand::Rectangle, this)) {
    setMinimumSize(320, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The zoom must be at hand without a mouse too.
    setFocusPolicy(Qt::StrongFocus);
}

TBalanceChart::~TBalanceChart() = default;

void TBalanceChart::Follow(int64_t stopWin, int64_t stopLoss) {
    StopWinLevel = stopWin;
    StopLossLevel = stopLoss;
    // A zoom that the game has fallen short of belongs to a game gone by
    // ("Azzera", or undone spins).
    if (Zoom && Zoom->First > SpinsOf(Series).Last) Zoom.reset();
    update();
}

void TBalanceChart::ShowWholeGame() {
    ZoomTo(std::nullopt);
}

void TBalanceChart::ZoomToSpins(int64_t first, int64_t last) {
    ZoomTo(ZoomedTo(first, last, SpinsOf(Series)));
}

void TBalanceChart::ZoomAround(double at, double factor) {
    if (Series.empty()) return;
    ZoomTo(ZoomedAround(VisibleSpins(), SpinsOf(Series), std::clamp(at, 0.0, 1.0), factor));
}

void TBalanceChart::MoveBy(int64_t spins) {
    if (Series.empty()) return;
    ZoomTo(MovedBy(VisibleSpins(), SpinsOf(Series), spins));
}

void TBalanceChart::ZoomTo(std::optional<TSpinRange> zoom) {
    Zoom = zoom;
    update();
}

TSpinRange TBalanceChart::VisibleSpins() const {
    return ViewOf(Series, Zoom);
}

TChartFrame TBalanceChart::FrameOf(QSize size) const {
    TChartFrame frame;
    frame.View = VisibleSpins();
    if (frame.View.Empty()) frame.View.Last = frame.View.First;
    frame.StopWin = StopWinLevel;
    frame.StopLoss = StopLossLevel;
    const QFontMetricsF metrics(font());
    const double line = std::ceil(metrics.height());
    const double top = 2 * line + 6;
    const double plotHeight = std::floor(size.height() - top - (2 * line + 10));
    // The columns give the range of the balances, the range the labels, the
    // labels the margins and the margins the number of columns. Any columns
    // give the same range, so a second round, needed only when the labels
    // changed width since the last paint, settles it.
    for (int round = 0; round < 2; ++round) {
        const double width = std::floor(size.width() - Margins.first - Margins.second);
        frame.Plot = QRectF(Margins.first, top, width, plotHeight);
        ColumnsOf(Series, frame.View, static_cast<int>(width), frame.Columns);
        ScaleBalances(frame);
        frame.BalanceTicks = RoundTicks(frame.Low, frame.High,
                                        std::max(2, static_cast<int>(plotHeight / (2.5 * line))));
        frame.StakeTicks =
            RoundTicks(0, frame.StakeTop,
                       std::max(1, static_cast<int>(plotHeight * kStakeShare / (2 * line))));
        const std::pair<double, double> margins{
            std::ceil(line + 6 + WidestLabel(metrics, frame.BalanceTicks) + kTickPixels + 4),
            std::ceil(line + 6 + WidestLabel(metrics, frame.StakeTicks) + kTickPixels + 4)};
        if (margins == Margins) break;
        Margins = margins;
    }
    const double spinLabel =
        metrics.horizontalAdvance(Number(static_cast<double>(frame.View.Last))) + 40;
    frame.SpinTicks =
        RoundTicks(static_cast<double>(frame.View.First), static_cast<double>(frame.View.Last),
                   std::max(1, static_cast<int>(frame.Plot.width() / spinLabel)));
    return frame;
}

void TBalanceChart::Render(QPainter& painter, QSize size) const {
    const TChartFrame frame = FrameOf(size);
    painter.setFont(font());
    TChartPainter(painter, frame).Paint(size, Layer);
}

void TBalanceChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TChartFrame frame = FrameOf(size());
    TChartPainter(painter, frame).Paint(size(), Layer);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    Painted = std::move(frame.Columns);
    ++Paints;
}

QPointF TBalanceChart::PositionOf(int64_t spin) const {
    const TChartFrame frame = FrameOf(size());
    const auto balance =
        static_cast<double>(Series.BalanceAt(static_cast<size_t>(spin - Series.FirstSpin())));
    return {frame.XOf(static_cast<double>(spin)), frame.YOf(balance)};
}

double TBalanceChart::HeightOf(int64_t balance) const {
    return FrameOf(size()).YOf(static_cast<double>(balance));
}

// The spin within a few pixels of `place` whose balance lies nearest to it
// in height.
QString TBalanceChart::ToolTipAt(QPointF place) const {
    const TChartFrame frame = FrameOf(size());
    const QRectF reach =
        frame.Plot.adjusted(-kHoverPixels, -kHoverPixels, kHoverPixels, kHoverPixels);
    if (Series.empty() || !frame.Drawable() || !reach.contains(place)) return {};
    const TSpinRange game = SpinsOf(Series);
    const int64_t first = std::max(frame.SpinAt(place.x() - kHoverPixels), game.First);
    const int64_t last = std::min(frame.SpinAt(place.x() + kHoverPixels), game.Last);
    std::optional<int64_t> nearest;
    double nearestPixels = kHoverPixels + 0.5;
    for (int64_t spin = first; spin <= last; ++spin) {
        const int64_t balance = Series.BalanceAt(static_cast<size_t>(spin - game.First));
        const double pixels = std::abs(frame.YOf(static_cast<double>(balance)) - place.y());
        if (pixels < nearestPixels) {
            nearestPixels = pixels;
            nearest = spin;
        }
    }
    if (!nearest) return {};
    const int64_t balance = Series.BalanceAt(static_cast<size_t>(*nearest - game.First));
    return tr("Boule %1: Cassa %2").arg(*nearest).arg(balance);
}

bool TBalanceChart::event(QEvent* event) {
    // The chart's words are painted: a new language needs a new picture.
    if (event->type() == QEvent::LanguageChange) update();
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

void TBalanceChart::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    const TChartFrame frame = FrameOf(size());
    ZoomAround((event->position().x() - frame.Plot.left()) / frame.Plot.width(),
               std::pow(kWheelZoom, notches));
}

void TBalanceChart::keyPressEvent(QKeyEvent* event) {
    const int64_t quarter = std::max<int64_t>(VisibleSpins().Count() / 4, 1);
    const int64_t gameLength = static_cast<int64_t>(Series.size());
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ZoomAround(0.5, kWheelZoom);
    case Qt::Key_Minus: return ZoomAround(0.5, 1 / kWheelZoom);
    case Qt::Key_Left: return MoveBy(-quarter);
    case Qt::Key_Right: return MoveBy(quarter);
    case Qt::Key_Home: return MoveBy(-gameLength);
    case Qt::Key_End: return MoveBy(gameLength);
    default: return QWidget::keyPressEvent(event);
    }
}

void TBalanceChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Series.empty()) return QWidget::mousePressEvent(event);
    BandStart = event->position().x();
    StretchBand(event->position().x());
    Band->show();
}

void TBalanceChart::mouseMoveEvent(QMouseEvent* event) {
    if (BandStart) StretchBand(event->position().x());
}

void TBalanceChart::mouseReleaseEvent(QMouseEvent* event) {
    if (!BandStart || event->button() != Qt::LeftButton) return;
    const double start = *std::exchange(BandStart, std::nullopt);
    Band->hide();
    const double end = event->position().x();
    if (std::abs(end - start) < kMinBandPixels) return;
    const TChartFrame frame = FrameOf(size());
    ZoomToSpins(frame.SpinAt(start), frame.SpinAt(end));
}

// The band spans the plot's height: only its spins count.
void TBalanceChart::StretchBand(double x) {
    const TChartFrame frame = FrameOf(size());
    const double left = std::clamp(std::min(*BandStart, x), frame.Plot.left(), frame.Plot.right());
    const double right = std::clamp(std::max(*BandStart, x), frame.Plot.left(), frame.Plot.right());
    Band->setGeometry(QRectF(left, frame.Plot.top(), right - left, frame.Plot.height()).toRect());
}

} // namespace terzine
