#include "ui/SpinListView.h"

#include "input/SpinLines.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace terzine {
namespace {

constexpr int kTextIndent = 2;
// While rows keep coming, the scroll bar follows this often at most.
constexpr int kRangeMilliseconds = 250;

} // namespace

TSpinListView::TSpinListView(const TSpinHistory& history, TColumn column, QWidget* parent)
    : QAbstractScrollArea(parent), History(history), Column(column) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    RangeTimer = new QTimer(this);
    RangeTimer->setSingleShot(true);
    connect(RangeTimer, &QTimer::timeout, this, &TSpinListView::ApplyScrollRange);
    ApplyScrollRange();
}

size_t TSpinListView::RowCount() const {
    return Column == TColumn::Numbers ? History.NumberCount() : History.StreetCount();
}

int32_t TSpinListView::ValueAtRow(size_t row) const {
    return Column == TColumn::Numbers ? History.NumberAtRow(row) : History.StreetAtRow(row);
}

QString TSpinListView::RowText(size_t row) const {
    const int32_t value = ValueAtRow(row);
    if (Column == TColumn::Numbers) return QString::fromStdString(NumberLine(value));
    return QStringLiteral("  ") + QString::number(value);
}

const QStaticText& TSpinListView::RowGlyphs(size_t row) {
    const auto value = static_cast<size_t>(ValueAtRow(row));
    if (Glyphs.size() <= value) Glyphs.resize(value + 1);
    QStaticText& glyphs = Glyphs[value];
    if (glyphs.text().isEmpty()) {
        glyphs.setTextFormat(Qt::PlainText);
        glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
        glyphs.setText(RowText(row));
        glyphs.prepare(QTransform(), font());
    }
    return glyphs;
}

size_t TSpinListView::TopRow() const {
    return static_cast<size_t>(verticalScrollBar()->value());
}

int TSpinListView::VisibleRows() const {
    return std::max(1, viewport()->height() / kRowHeight);
}

int TSpinListView::ScrollMaximum() const {
    // Scroll positions are ints; beyond that the top rows stay reachable.
    const size_t rows = std::min<size_t>(RowCount(), INT_MAX);
    return std::max(0, static_cast<int>(rows) - VisibleRows());
}

void TSpinListView::SyncRows() {
    viewport()->update();
    const QScrollBar* bar = verticalScrollBar();
    const int maximum = ScrollMaximum();
    if (maximum == bar->maximum()) return;
    // A fast run adds rows at every frame, and redrawing the scroll bar each
    // time cost the run a twentieth of its spins: while rows keep coming it
    // follows a few times a second. Fewer rows, or the first after a pause,
    // show at once.
    const bool growing = maximum > bar->maximum();
    if (growing && SinceRange.isValid() && SinceRange.elapsed() < kRangeMilliseconds) {
        if (!RangeTimer->isActive())
            RangeTimer->start(kRangeMilliseconds - static_cast<int>(SinceRange.elapsed()));
        return;
    }
    ApplyScrollRange();
}

void TSpinListView::ApplyScrollRange() {
    RangeTimer->stop();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(VisibleRows());
    bar->setRange(0, ScrollMaximum());
    SinceRange.start();
}

void TSpinListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ApplyScrollRange();
    viewport()->update();
}

void TSpinListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Glyphs.clear();
    QAbstractScrollArea::changeEvent(event);
}

void TSpinListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const size_t rows = RowCount();
    const size_t top = TopRow();
    const QRect dirty = event->rect();
    // Centred in its row, as text drawn in the row's rectangle would be.
    const int textTop = (kRowHeight - QFontMetrics(font()).height()) / 2;
    for (int line = dirty.top() / kRowHeight; line <= dirty.bottom() / kRowHeight; ++line) {
        const size_t row = top + static_cast<size_t>(line);
        if (row >= rows) break;
        painter.drawStaticText(kTextIndent, line * kRowHeight + textTop, RowGlyphs(row));
    }
}

} // namespace terzine
