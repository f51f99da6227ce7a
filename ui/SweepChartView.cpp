/*
 * Paints a sweep's chosen figure over its grid and turns clicks into cell numbers. The setters
 * store state and call update, and paintEvent then picks the form by the number of axes: a message
 * for none, a line chart for one, heat maps for two or more. ByIndex gives both charts the cells
 * by grid position, with null where one is absent. HeatPanels and CellAt serve both painting and
 * mousePressEvent, so a heat map is clicked where it is drawn. Config and Cells arrive together in
 * SetCells and must describe the same grid.
 */
#include "ui/SweepChartView.h"

#include "core/Palette.h"
#include "core/Wheel.h"
#include "ui/GameTexts.h"
#include "ui/SweepCellsModel.h"
#include "ui/WindowColours.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace terzine {
namespace {

constexpr double kMargin = 8;
constexpr double kTitleHeight = 22;
constexpr double kLeftRoom = 64;
constexpr double kBottomRoom = 36;

// Rounds the fractional channels to the nearest integer, where a plain cast would cut them down.
// QColor expects them within 0 to 255.
QColor ColourOf(const TRgb& c) {
    return QColor(static_cast<int>(std::lround(c.R)), static_cast<int>(std::lround(c.G)),
                  static_cast<int>(std::lround(c.B)));
}

// A range grown value by value. The caller's flag makes the first value replace both defaults:
// without it, values from 500 to 600 would give a range starting at 0. If nothing is taken, 0 to 1
// remains and can still be drawn.
struct TRange {
    double Low = 0, High = 1;
    void Take(double value, bool& any) {
        Low = any ? std::min(Low, value) : value;
        High = any ? std::max(High, value) : value;
        any = true;
    }
};

} // namespace

TSweepChartView::TSweepChartView(QWidget* parent) : QWidget(parent) {
    // Qt fills the background with the palette's Window colour before paintEvent, so setting that
    // colour to white is enough and the painting code need not clear anything.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void TSweepChartView::SetCells(const TSweepConfig& config, std::vector<TSweepCell> cells) {
    Config = config;
    Cells = std::move(cells);
    update();
}

void TSweepChartView::SetExact(uint64_t cell, const TExactBeside& exact) {
    // Works only where a cell lies at the place of its own number, and ignores the call otherwise,
    // so that an answer is not put on another cell.
    if (cell >= Cells.size() || Cells[cell].Index != cell) return;
    Cells[cell].Exact = exact;
    update();
}

void TSweepChartView::SetFigure(TSweepFigure figure) {
    Shown = figure;
    update();
}

void TSweepChartView::SetSelectedCell(uint64_t cell) {
    Selected = cell;
    update();
}

void TSweepChartView::changeEvent(QEvent* event) {
    // The texts are made during painting, so a repaint is all that a new language or locale needs.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) update();
    QWidget::changeEvent(event);
}

// One place for each cell of the grid, null where Cells has none, so callers must test before use.
// Numbers beyond the grid are dropped. The pointers lead into Cells and hold only until it is next
// changed.
std::vector<const TSweepCell*> TSweepChartView::ByIndex() const {
    std::vector<const TSweepCell*> cells(Config.Grid.Cells(), nullptr);
    for (const TSweepCell& cell : Cells)
        if (cell.Index < cells.size()) cells[cell.Index] = &cell;
    return cells;
}

void TSweepChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline falls just past a rectangle's right and bottom edges, so the rectangle
    // is shrunk by one to keep the frame inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColorOf(kTextColour));
    const size_t axes = Config.Grid.Axes().size();
    if (axes == 0) {
        painter.drawText(rect(), Qt::AlignCenter,
                         tr("Una sola cella: le sue grandezze sono nella tabella."));
        return;
    }
    if (axes >= 2) {
        DrawHeatMaps(painter);
        return;
    }
    // Until some cell has games there is no estimate to explain, so the title names the exact
    // value alone.
    const bool estimates = std::any_of(
        Cells.begin(), Cells.end(), [](const TSweepCell& cell) { return cell.Summary.Games > 0; });
    const QRectF title(kMargin, 2, width() - 2 * kMargin, kTitleHeight);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     TSweepCellsModel::Caption(Shown) + QStringLiteral(" · ") +
                         (estimates ? tr("stima, banda al 95% e valore esatto (tratteggiato)")
                                    : tr("valore esatto")));
    DrawLine(painter, QRectF(kLeftRoom, kTitleHeight + kMargin, width() - kLeftRoom - 2 * kMargin,
                             height() - kTitleHeight - kBottomRoom - kMargin));
}

// ---------------------------------------------------------------------------
// One list: the figure against the setting

void TSweepChartView::DrawLine(QPainter& painter, const QRectF& plot) const {
    // With a single list, cell i belongs to the list's value i, so one index serves both
    // axis.Values and cells below.
    const TSweepAxis& axis = Config.Grid.Axes().front();
    const std::vector<const TSweepCell*> cells = ByIndex();
    TRange x, y;
    bool anyX = false, anyY = false;
    for (size_t i = 0; i < axis.Values.size(); ++i) {
        // Taken before the null test, so the axis spans the whole list from the start and does not
        // shift as cells come in.
        x.Take(axis.Values[i], anyX);
        if (!cells[i]) continue;
        for (const auto& v : {FigureValue(Shown, *cells[i]), FigureExact(Shown, *cells[i])})
            if (v) y.Take(*v, anyY);
        if (const auto band = FigureInterval(Shown, *cells[i])) {
            y.Take(band->Low, anyY);
            y.Take(band->High, anyY);
        }
    }
    const bool cost = Shown == TSweepFigure::CostPercent;
    // Takes the wheel's cost into the range so that its dotted line falls inside the plot even
    // when the cells' costs lie far from it.
    if (cost) y.Take(kWheelCostPercent, anyY);
    // A single level has no height to divide by in py, so it is widened by one each way: 5 to 5
    // becomes 4 to 6. The setting's range gets the same treatment below.
    if (y.High <= y.Low) {
        y.Low -= 1;
        y.High += 1;
    }
    if (x.High <= x.Low) {
        x.Low -= 1;
        x.High += 1;
    }
    // Five per cent of air above and below: 0 to 100 is drawn as -5 to 105. The labels further
    // down take the pad off again and so stand at 0 and 100.
    const double pad = (y.High - y.Low) * 0.05;
    y.Low -= pad;
    y.High += pad;
    const auto px = [&](double v) {
        return plot.left() + (v - x.Low) / (x.High - x.Low) * plot.width();
    };
    // Measured up from the bottom edge, because a widget's y grows downwards.
    const auto py = [&](double v) {
        return plot.bottom() - (v - y.Low) / (y.High - y.Low) * plot.height();
    };

    // Frame, and the axes' ends.
    painter.setPen(QColorOf(kFrameColour));
    painter.drawRect(plot);
    painter.setPen(QColorOf(kTextColour));
    for (const double v : {y.Low + pad, y.High - pad})
        painter.drawText(QRectF(0, py(v) - 8, kLeftRoom - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                         LocaleFigure(Shown, v));
    // Thins out the labels of a long list: 30 values give a step of 2 and 15 labels. The division
    // rounds down, so a list of up to 23 values keeps them all.
    const size_t step = std::max<size_t>(1, axis.Values.size() / 12);
    for (size_t i = 0; i < axis.Values.size(); i += step)
        painter.drawText(QRectF(px(axis.Values[i]) - 30, plot.bottom() + 2, 60, 16),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(axis.Values[i]));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 18, plot.width(), 16), Qt::AlignHCenter,
                     CaptionOf(axis.Setting));

    if (cost) {
        painter.setPen(QPen(QColorOf(kStopLossColour), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), py(kWheelCostPercent)),
                         QPointF(plot.right(), py(kWheelCostPercent)));
    }

    // The band, the estimate and the exact values.
    QPainterPath band, estimate, exact;
    // The band's outline needs its upper edge from left to right and its lower edge back again, so
    // the low ends wait here until the loop is done.
    std::vector<QPointF> lows;
    bool estimateStarted = false, exactStarted = false;
    for (size_t i = 0; i < axis.Values.size(); ++i) {
        if (!cells[i]) continue;
        const double cx = px(axis.Values[i]);
        // The band and the two lines start separately, since a cell may have one and lack another.
        // A cell without the figure adds no point, and the line runs straight on to the next that
        // has it.
        if (const auto interval = FigureInterval(Shown, *cells[i])) {
            lows.emplace_back(cx, py(interval->Low));
            if (band.elementCount() == 0)
                band.moveTo(cx, py(interval->High));
            else
                band.lineTo(cx, py(interval->High));
        }
        if (const auto v = FigureValue(Shown, *cells[i])) {
            if (estimateStarted)
                estimate.lineTo(cx, py(*v));
            else
                estimate.moveTo(cx, py(*v));
            estimateStarted = true;
        }
        if (const auto v = FigureExact(Shown, *cells[i])) {
            if (exactStarted)
                exact.lineTo(cx, py(*v));
            else
                exact.moveTo(cx, py(*v));
            exactStarted = true;
        }
    }
    // Backwards, so that the outline goes round the band. Taken forwards, it would jump from the
    // last high to the first low and cross itself.
    for (auto low = lows.rbegin(); low != lows.rend(); ++low)
        band.lineTo(*low);
    QColor bandColour = QColorOf(kBalanceColour);
    bandColour.setAlpha(50);
    painter.fillPath(band, bandColour);
    painter.strokePath(estimate, QPen(QColorOf(kBalanceColour), 2));
    // With no estimate the exact line is the chart's only one.
    const bool exactAlone = estimate.elementCount() == 0;
    painter.strokePath(exact, QPen(QColorOf(kTextColour), exactAlone ? 2 : 1.5,
                                   exactAlone ? Qt::SolidLine : Qt::DashLine));
    // Dots come after the band and lines so as to lie on top of them. The selected cell's is
    // larger and filled in another colour.
    for (size_t i = 0; i < axis.Values.size(); ++i) {
        if (!cells[i]) continue;
        const auto v = FigureDrawn(Shown, *cells[i]);
        if (!v) continue;
        const bool selected = cells[i]->Index == Selected;
        painter.setPen(QPen(QColorOf(kBalanceColour), selected ? 2 : 1));
        painter.setBrush(selected ? QColorOf(kStakeColour) : QColorOf(kBalanceColour));
        painter.drawEllipse(QPointF(px(axis.Values[i]), py(*v)), selected ? 5 : 3,
                            selected ? 5 : 3);
    }
    painter.setBrush(Qt::NoBrush);
}

// ---------------------------------------------------------------------------
// Two lists or more: heat maps

uint64_t TSweepChartView::CellAt(uint64_t row, uint64_t column, uint64_t slice) const {
    const std::vector<TSweepAxis>& axes = Config.Grid.Axes();
    const uint64_t slices = Config.Grid.Cells() / (axes[0].Values.size() * axes[1].Values.size());
    return (row * axes[1].Values.size() + column) * slices + slice;
}

// "risk 5, stake_cap 64" for slice `slice` of the lists after the first two.
QString TSweepChartView::SliceText(uint64_t slice) const {
    const std::vector<TSweepAxis>& axes = Config.Grid.Axes();
    QStringList parts;
    // Reads the slice as digits, the last list's first. If the third and fourth lists have 2 and 3
    // values, slice 4 gives 4 % 3 = 1 for the fourth, then 4 / 3 = 1 and 1 % 2 = 1 for the third.
    // Prepending puts the names back in the grid's order. The test compares before it decrements,
    // so the first two lists are left out.
    for (size_t a = axes.size(); a-- > 2;) {
        const size_t count = axes[a].Values.size();
        parts.prepend(QStringLiteral("%1 %2")
                          .arg(CaptionOf(axes[a].Setting))
                          .arg(axes[a].Values[slice % count]));
        slice /= count;
    }
    return parts.join(QStringLiteral(", "));
}

std::vector<TSweepChartView::THeatPanel> TSweepChartView::HeatPanels() const {
    const std::vector<TSweepAxis>& axes = Config.Grid.Axes();
    const uint64_t slices = Config.Grid.Cells() / (axes[0].Values.size() * axes[1].Values.size());
    // As near to a square as the slices allow: 5 of them give 3 columns and, rounded up, (5 + 2) /
    // 3 = 2 rows, with the last place empty.
    const auto columns = static_cast<uint64_t>(std::ceil(std::sqrt(static_cast<double>(slices))));
    const uint64_t rows = (slices + columns - 1) / columns;
    const double panelWidth = (width() - kMargin) / static_cast<double>(columns);
    const double panelHeight = (height() - kTitleHeight) / static_cast<double>(rows);
    std::vector<THeatPanel> panels;
    for (uint64_t slice = 0; slice < slices; ++slice) {
        const double left = kMargin + static_cast<double>(slice % columns) * panelWidth;
        const double top = kTitleHeight + static_cast<double>(slice / columns) * panelHeight;
        panels.push_back(
            {QRectF(left + kLeftRoom, top + (slices > 1 ? 18 : 2), panelWidth - kLeftRoom - kMargin,
                    panelHeight - kBottomRoom - (slices > 1 ? 18 : 2)),
             slice});
    }
    return panels;
}

void TSweepChartView::DrawHeatMaps(QPainter& painter) const {
    // One scale from all the cells, shared by the panels, so that a colour means the same value in
    // each of them.
    const TColourScale scale = FigureScale(Shown, ByIndex());
    QString title = TSweepCellsModel::Caption(Shown);
    if (InfoOf(Shown).MarksCostExcludingWheel)
        title += QStringLiteral(" · ") +
                 tr("bordo bianco: intervallo del costo che esclude %1")
                     .arg(LocaleFigure(TSweepFigure::CostPercent, kWheelCostPercent));
    painter.drawText(QRectF(kMargin, 2, width() - 2 * kMargin, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    for (const THeatPanel& panel : HeatPanels())
        DrawHeatMap(painter, panel, scale);
}

void TSweepChartView::DrawHeatMap(QPainter& painter, const THeatPanel& panel,
                                  const TColourScale& scale) const {
    const std::vector<TSweepAxis>& axes = Config.Grid.Axes();
    const std::vector<const TSweepCell*> cells = ByIndex();
    const size_t rows = axes[0].Values.size(), columns = axes[1].Values.size();
    const double w = panel.Map.width() / static_cast<double>(columns);
    const double h = panel.Map.height() / static_cast<double>(rows);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QColorOf(kTextColour));
    if (axes.size() > 2)
        painter.drawText(QRectF(panel.Map.left(), panel.Map.top() - 18, panel.Map.width(), 16),
                         Qt::AlignLeft | Qt::AlignVCenter, SliceText(panel.Slice));
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            const QRectF box(panel.Map.left() + static_cast<double>(c) * w,
                             panel.Map.top() + static_cast<double>(r) * h, w, h);
            const uint64_t index = CellAt(r, c, panel.Slice);
            const TSweepCell* cell = cells[index];
            // A cell that is absent and one that has nothing to draw look alike: both get the
            // empty colour and no text.
            const std::optional<double> value = cell ? FigureDrawn(Shown, *cell) : std::nullopt;
            const QColor fill =
                value ? ColourOf(ScaleColour(scale, *value)) : QColorOf(kEmptyCellColour);
            painter.fillRect(box, fill);
            // The interval is tested for presence before it is read, so a cell without one is not
            // marked.
            const bool marked = cell && InfoOf(Shown).MarksCostExcludingWheel &&
                                FigureInterval(Shown, *cell) &&
                                !FigureInterval(Shown, *cell)->Contains(kWheelCostPercent);
            // Selection wins over the white mark when a cell has both. The frame is drawn one
            // pixel in, so its two-pixel pen stays within the box and the next box's fill does not
            // cover half of it.
            if (marked || index == Selected) {
                painter.setPen(QPen(index == Selected ? QColor(Qt::black) : QColor(Qt::white), 2));
                painter.drawRect(box.adjusted(1, 1, -1, -1));
            }
            if (!value) continue;
            const QString text = LocaleFigure(Shown, *value);
            // A number that does not fit, with 4 pixels to spare across, is left out. The cell
            // then shows its colour alone.
            if (metrics.horizontalAdvance(text) + 4 > w || metrics.height() > h) continue;
            // White on dark fills and black on light ones, so the number stays readable along the
            // scale.
            painter.setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    painter.setPen(QColorOf(kTextColour));
    // Keeps about 14 pixels between row labels: rows 5 pixels high give 14 / 5 = 2.8, rounded up
    // to 3, so every third row is labelled. Columns do the same with 36 pixels.
    const size_t rowStep = std::max<size_t>(1, static_cast<size_t>(std::ceil(14 / h)));
    for (size_t r = 0; r < rows; r += rowStep)
        painter.drawText(
            QRectF(panel.Map.left() - kLeftRoom, panel.Map.top() + r * h, kLeftRoom - 4, h),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(axes[0].Values[r]));
    const size_t columnStep = std::max<size_t>(1, static_cast<size_t>(std::ceil(36 / w)));
    for (size_t c = 0; c < columns; c += columnStep)
        painter.drawText(QRectF(panel.Map.left() + c * w, panel.Map.bottom() + 2, w, 16),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(axes[1].Values[c]));
    painter.drawText(
        QRectF(panel.Map.left(), panel.Map.bottom() + 18, panel.Map.width(), 16), Qt::AlignHCenter,
        QStringLiteral("%1 ↓ · %2 →").arg(CaptionOf(axes[0].Setting), CaptionOf(axes[1].Setting)));
}

void TSweepChartView::mousePressEvent(QMouseEvent* event) {
    const std::vector<TSweepAxis>& axes = Config.Grid.Axes();
    const QPointF at = event->position();
    if (axes.size() == 1) {
        // The nearest value of the list.
        const TSweepAxis& axis = axes.front();
        const double left = kLeftRoom, right = width() - kMargin;
        const auto [low, high] = std::minmax_element(axis.Values.begin(), axis.Values.end());
        // A list with a single distinct value has no width to place the click on, so the click is
        // ignored.
        if (*high == *low || right <= left) return;
        const double value = *low + (at.x() - left) / (right - left) * (*high - *low);
        size_t best = 0;
        // The strict comparison keeps the earlier of two equally near values. The list's order
        // does not matter, as all its values are tried.
        for (size_t i = 1; i < axis.Values.size(); ++i)
            if (std::abs(axis.Values[i] - value) < std::abs(axis.Values[best] - value)) best = i;
        emit CellClicked(best);
        return;
    }
    if (axes.size() < 2) return;
    for (const THeatPanel& panel : HeatPanels()) {
        // A click on the labels or between the maps lies in no panel and emits nothing.
        if (!panel.Map.contains(at)) continue;
        const auto column = static_cast<uint64_t>((at.x() - panel.Map.left()) / panel.Map.width() *
                                                  axes[1].Values.size());
        const auto row = static_cast<uint64_t>((at.y() - panel.Map.top()) / panel.Map.height() *
                                               axes[0].Values.size());
        // A map's right and bottom edges count as inside it, and there the share is 1: with 4
        // columns that gives column 4, which is brought back to 3.
        emit CellClicked(CellAt(std::min<uint64_t>(row, axes[0].Values.size() - 1),
                                std::min<uint64_t>(column, axes[1].Values.size() - 1),
                                panel.Slice));
        return;
    }
}

} // namespace terzine
