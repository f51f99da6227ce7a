/*
 * Draws a histogram as bars scaled to its tallest bin, with a title line above and the covered
 * range below. The setters only store what they are given and ask for a repaint; paintEvent works
 * out the layout anew from the current size and hands one plot rectangle to DrawBars and then to
 * DrawAxis. Both take the same span, from the first used bin to the last, so the bars and the axis
 * agree.
 */
#include "ui/HistogramView.h"

#include "ui/WindowColours.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace terzine {
namespace {

constexpr int kMargin = 8;
constexpr int kCaptionHeight = 22;
constexpr int kAxisHeight = 20;
// Room the range's end labels need, so that the zero label never covers them.
constexpr int kEndLabelWidth = 70;

// Bin bounds can pass the int64 range only in their empty outer bins.
qlonglong Clamped(TBigInt value) {
    constexpr auto low = std::numeric_limits<qlonglong>::min();
    constexpr auto high = std::numeric_limits<qlonglong>::max();
    return static_cast<qlonglong>(std::clamp<TBigInt>(value, low, high));
}

QString Number(TBigInt value) {
    return QLocale().toString(Clamped(value));
}

QString Count(uint64_t value) {
    return QLocale().toString(static_cast<qulonglong>(value));
}

// `high` is the last value inside the bin, not the start of the next: -10 to -1 is a loss, 0 to 9
// a gain (zero included), and -5 to 4 is mixed.
QColor BarColour(TBigInt low, TBigInt high) {
    if (high < 0) return QColorOf(kLossColour);
    if (low >= 0) return QColorOf(kGainColour);
    return QColorOf(kMixedColour);
}

} // namespace

THistogramView::THistogramView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void THistogramView::SetHistogram(const TGrowingHistogram& histogram) {
    Shown = histogram;
    update();
}

void THistogramView::SetCaption(const QString& caption) {
    Caption = caption;
    update();
}

// Its texts and numbers are made as it paints, in the language of the moment.
void THistogramView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) update();
    QWidget::changeEvent(event);
}

void THistogramView::Clear() {
    SetHistogram({});
}

void THistogramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
    // shrinking, its right and bottom sides would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    const QRect captionArea(kMargin, 2, width() - 2 * kMargin, kCaptionHeight);
    // One arg() call fills all three places at once, so a "%2" inside the caption itself would
    // stay as it is. An empty histogram is not asked for its range.
    const QString title =
        Shown.Count()
            ? tr("%1: da %2 a %3").arg(Caption, Number(Shown.Lowest()), Number(Shown.Highest()))
            : Caption;
    painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(captionArea, Qt::AlignRight | Qt::AlignVCenter,
                     tr("%1 partite").arg(Count(Shown.Count())));
    // At the hinted height of 220 the plot gets 220 - 22 - 20 - 8 = 170 pixels, from 26 to 195,
    // and the axis labels fill 197 to 216.
    const QRect plot(kMargin, kCaptionHeight + 4, width() - 2 * kMargin,
                     height() - kCaptionHeight - kAxisHeight - 8);
    if (Shown.Count() == 0 || plot.height() < 10) {
        painter.drawText(plot, Qt::AlignCenter, tr("Nessun dato"));
        return;
    }
    // Bars first: they reach down over the plot's bottom row, where the axis line runs, and would
    // hide it and the zero line if drawn later.
    DrawBars(painter, plot);
    DrawAxis(painter, plot);
}

void THistogramView::DrawBars(QPainter& painter, const QRect& plot) const {
    const int first = Shown.FirstUsedBin();
    const int bins = Shown.LastUsedBin() - first + 1;
    uint64_t tallest = 1;
    for (int bin = first; bin < first + bins; ++bin)
        tallest = std::max(tallest, Shown.BinCount(bin));
    const double barWidth = static_cast<double>(plot.width()) / bins;
    for (int i = 0; i < bins; ++i) {
        const uint64_t count = Shown.BinCount(first + i);
        if (count == 0) continue;
        const double height = static_cast<double>(plot.height()) * static_cast<double>(count) /
                              static_cast<double>(tallest);
        // With 170 pixels of plot and a tallest bin of 200, a count of 50 stands 42.5 high. One
        // pixel is left as a gap, but a bar is at least one pixel wide, so it still shows when
        // there are more bins than pixels.
        const QRectF bar(plot.left() + i * barWidth, plot.bottom() + 1 - height,
                         std::max(1.0, barWidth - 1), height);
        painter.fillRect(bar, BarColour(Shown.BinLow(first + i), Shown.BinLow(first + i + 1) - 1));
    }
    painter.drawText(plot.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     tr("barra più alta %1 partite, larghezza %2")
                         .arg(Count(tallest), Number(Shown.BinWidth())));
}

// The range the drawn bins cover, and zero where it falls inside it.
void THistogramView::DrawAxis(QPainter& painter, const QRect& plot) const {
    const TBigInt low = Shown.BinLow(Shown.FirstUsedBin());
    const TBigInt high = Shown.BinLow(Shown.LastUsedBin() + 1) - 1;
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    const QRect axis(plot.left(), plot.bottom() + 2, plot.width(), kAxisHeight);
    painter.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, Number(low));
    painter.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, Number(high));
    if (low >= 0 || high < 0) return;
    // A range of -100 to 299 holds 400 values, so zero lies 100/400 = 0.25 along: 91 pixels into a
    // plot 364 wide. That is more than 70 from both ends, so the "0" is written too.
    const double share = static_cast<double>(-low) / static_cast<double>(high - low + 1);
    const int x = plot.left() + static_cast<int>(share * plot.width());
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(x, plot.top(), x, plot.bottom());
    if (x - plot.left() > kEndLabelWidth && plot.right() - x > kEndLabelWidth)
        painter.drawText(QRect(x - 20, axis.top(), 40, kAxisHeight), Qt::AlignCenter,
                         QStringLiteral("0"));
}

} // namespace terzine
