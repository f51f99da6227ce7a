// The charts' colours come from one palette: the pages' SVG and the window's
// balance chart and histograms use its values, so that a chart reads alike
// in both and the window's histograms show gains and losses as the pages do.

#include "core/Palette.h"
#include "input/BalanceSeries.h"
#include "input/SpinEnvelope.h"
#include "report/html/SvgChart.h"
#include "ui/BalanceChart.h"
#include "ui/HistogramView.h"
#include "ui/WindowColours.h"

#include <QImage>
#include <QTest>

namespace terzine {

// Pages are checked by searching their SVG text, widgets by searching their painted pixels. The
// class lies inside the namespace, which is why QTEST_MAIN names it in full.
class PaletteTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesWriteThePalettesColours();
    void windowChartPaintsThePalettesColours();
    void windowHistogramsPaintThePagesGainsAndLosses();
};

namespace {

const TChartText kText{"Balance", "Spin", "Balance"};

// Looks for the colour as a whole quoted attribute value, so a longer value that merely starts
// with it does not count. The search is case-sensitive.
bool Holds(const std::string& svg, const TPaletteColour& colour) {
    return svg.find(std::string("\"") + colour.Hex + "\"") != std::string::npos;
}

// One pixel of exactly this opaque colour is enough. Blends from smoothed edges do not match, so
// each colour needs at least one pixel painted pure.
bool Shows(const QImage& image, const TPaletteColour& colour) {
    const QRgb wanted = QColorOf(colour).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted) return true;
    return false;
}

// Up to a gain, down to a loss, with attacked spins between.
TSpinEnvelope Envelope() {
    TSpinEnvelope envelope;
    // The balance climbs to 19 at spin 19, drops to 40 - 60 = -20 at spin 20 and ends at 40 - 120
    // = -80. Each fifth spin carries a stake of 4, so the stake colour has something to draw.
    for (int64_t spin = 1; spin <= 40; ++spin)
        envelope.Push(spin < 20 ? spin : 40 - 3 * spin, spin % 5 == 0 ? 4 : 0);
    return envelope;
}

} // namespace

void PaletteTest::pagesWriteThePalettesColours() {
    const TSpinEnvelope envelope = Envelope();
    // The balance peaks at 19 and never reaches 30, yet the stop win colour is still expected in
    // the chart.
    const TStopLines stops{30, 60, "Stop win", "Stop loss"};
    const std::string balance = BalanceChartSvg(
        {&envelope.Columns(), envelope.Spins(), TGameEnd::Lost, "game"}, stops, kText, "Stake");
    for (const TPaletteColour* colour :
         {&kBalanceColour, &kStakeColour, &kStopWinColour, &kStopLossColour})
        QVERIFY2(Holds(balance, *colour), colour->Hex);

    std::vector<TSvgPath> paths;
    // All three paths share the same columns and differ only in how the game ended.
    for (TGameEnd end : {TGameEnd::Won, TGameEnd::Lost, TGameEnd::Unfinished})
        paths.push_back({&envelope.Columns(), envelope.Spins(), end, "game"});
    const std::string lines = PathsChartSvg(paths, stops, kText);
    for (const TPaletteColour* colour : {&kStopWinColour, &kStopLossColour, &kUnfinishedColour})
        QVERIFY2(Holds(lines, *colour), colour->Hex);

    // One bar on each side of zero, so that both colours have a bar to appear in.
    const std::string bars = BarChartSvg({{-20, -10, 3, "loss"}, {10, 20, 5, "gain"}}, kText, true);
    for (const TPaletteColour* colour : {&kGainColour, &kLossColour})
        QVERIFY2(Holds(bars, *colour), colour->Hex);
}

void PaletteTest::windowChartPaintsThePalettesColours() {
    TBalanceSeries series;
    series.Restart(0);
    // The same spins as in Envelope(), so page and window draw the same course.
    for (int64_t spin = 1; spin <= 40; ++spin)
        series.Push(spin < 20 ? spin : 40 - 3 * spin, spin % 5 == 0 ? 4 : 0);
    TBalanceChart chart(series);
    chart.resize(600, 300);
    chart.Follow(30, 60);
    chart.show();
    // The widget must be on screen and laid out before it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage image = chart.grab().toImage();
    for (const TPaletteColour* colour :
         {&kBalanceColour, &kStakeColour, &kStopWinColour, &kStopLossColour})
        QVERIFY2(Shows(image, *colour), colour->Hex);
}

void PaletteTest::windowHistogramsPaintThePagesGainsAndLosses() {
    TGrowingHistogram histogram;
    // Values of both signs, for the loss and the gain colour alike.
    for (int64_t value : {-1000, -900, -800, 700, 800, 900, 1000})
        histogram.Add(value);
    THistogramView view(nullptr);
    view.resize(400, 220);
    view.SetHistogram(histogram);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grab().toImage();
    for (const TPaletteColour* colour : {&kGainColour, &kLossColour})
        QVERIFY2(Shows(image, *colour), colour->Hex);
}

} // namespace terzine

QTEST_MAIN(terzine::PaletteTest)
#include "PaletteTest.moc"
