// The chart window "Grafico": it follows the game's balances and stakes
// through spins, undo and reset, draws the stop levels, zooms, keeps every
// spike of a long game and saves PNG and SVG pictures through the program's
// save path.
#include "UiTestSupport.h"

#include "input/ChartScale.h"
#include "ui/BalanceChart.h"
#include "ui/SideWindows.h"
#include "ui/fmGrafico.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace terzine;
using namespace terzine::test;

namespace {

// Only guards against a hang: the waits end on what they wait for.
constexpr int kHangGuardMs = 60000;

// Spin, balance after it and stake played on it, for every spin shown.
struct TPoints {
    // The three lists run in parallel: index i in each belongs to the same spin, so every change
    // has to touch all three.
    QList<qint64> Spins;
    QList<qint64> Balances;
    QList<qint64> Stakes;

    void Clear() { *this = {}; }
    // Needs at least one point, because removeLast() may not be called on an empty list.
    void DropLast() {
        Spins.removeLast();
        Balances.removeLast();
        Stakes.removeLast();
    }
};

// QCOMPARE needs this operator for a type of its own, and it finds toString() below by the
// argument's type to print both sides of a mismatch.
bool operator==(const TPoints& a, const TPoints& b) {
    return a.Spins == b.Spins && a.Balances == b.Balances && a.Stakes == b.Stakes;
}

char* toString(const TPoints& points) {
    QString text;
    for (qsizetype i = 0; i < points.Spins.size(); ++i)
        text += QStringLiteral("%1:%2/%3 ")
                    .arg(points.Spins[i])
                    .arg(points.Balances[i])
                    .arg(points.Stakes[i]);
    // QCOMPARE frees the text with delete[], which fits the memory that qstrdup() allocates. A
    // point reads as spin:balance/stake, for example "3:-2/1".
    return qstrdup(qPrintable(text));
}

// A game of pseudo-random balances and stakes, the same at every run.
TBalanceSeries RandomSeries(int64_t spinsBefore, size_t spins) {
    TBalanceSeries series;
    // The first spin is numbered one above spinsBefore: with 1000 earlier spins the series begins
    // at 1001.
    series.Restart(spinsBefore);
    uint64_t state = 12345;
    int64_t balance = 0;
    for (size_t i = 0; i < spins; ++i) {
        // A linear congruential step. Unsigned overflow wraps by definition, so the sequence is
        // the same on every platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top four bits decide whether there is a stake, which happens for 5 of their 16
        // values. The stake comes from bits 56 to 60 and so lies between 0 and 31.
        const int64_t stake = (state >> 60) < 5 ? static_cast<int64_t>(state >> 56 & 31) : 0;
        // About one spin in three wins its stake and the others lose half of it. The division
        // rounds towards zero, so a stake of 7 costs 3.
        balance += (state >> 33) % 3 == 0 ? stake : -stake / 2;
        series.Push(balance, stake);
    }
    return series;
}

bool IsBlue(QColor c) {
    return c.blue() > 150 && c.red() < 80;
}
bool IsGreen(QColor c) {
    // The margin of 60 over both other channels rules out white, black and grey, where the three
    // are equal, and paler mixtures of green.
    return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}
bool IsRed(QColor c) {
    return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

// How many pixels of the rows around `y` have the colour: a dashed line
// across the plot gives hundreds.
int PixelsAround(const QImage& image, double y, bool (*colour)(QColor)) {
    // The fullest of the three rows counts, not their sum, so a line drawn one row off by rounding
    // is still found and a slanting curve doesn't add up to one.
    int most = 0;
    for (int row = static_cast<int>(y) - 1; row <= static_cast<int>(y) + 1; ++row) {
        if (row < 0 || row >= image.height()) continue;
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += colour(image.pixelColor(x, row)) ? 1 : 0;
        most = std::max(most, count);
    }
    return most;
}

} // namespace

// Lets a std::optional of a range travel through the QVariant behind addColumn() and QFETCH. It
// has to stand outside any namespace and before its first use.
Q_DECLARE_METATYPE(std::optional<TSpinRange>)

class GraficoTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    // Following the game.
    void chartShowsEveryBalanceAndStake();
    void oneNonModalWindowThatRaises();
    void hiddenChartCatchesUpWhenShown();
    void burstOfSpinsPaintsOnce();
    void stopLinesFollowNewLevels();

    // Reading and zooming.
    void toolTipNamesTheSpinUnderTheMouse();
    void wheelBandAndTutto();
    void keysZoomAndMove();
    void zoomOfAGameGoneBy();
    void zoomRanges_data();
    void zoomRanges();
    void roundTicks_data();
    void roundTicks();

    // Long games.
    void longGameKeepsEverySpike();
    void columnsCoverEverySpinOnce_data();
    void columnsCoverEverySpinOnce();

    // Pictures.
    void savesPicture_data();
    void savesPicture();
    void unknownExtensionIsRefused();
    void failedSaveShowsErrorAndLeavesNoFile_data();
    void failedSaveShowsErrorAndLeavesNoFile();

  private:
    TfrmGrafico& OpenGrafico();
    // Grafico() and Chart() dereference the window without a check, so a test must call
    // OpenGrafico() before using either.
    TfrmGrafico& Grafico() { return *Window().SideWindows().Grafico(); }
    TBalanceChart& Chart() { return Grafico().Chart(); }
    void Spin(int times);
    void Annulla(int times);
    void Azzera();
    void AwaitRefresh(const std::function<void()>& action);
    TPoints ChartPoints();
    void Save(const QString& name);

    QString Folder() const { return QDir(Files->path()).absolutePath(); }

    // Renewed by init() for every test and data row, because several tests check that the folder
    // is empty or holds exactly one file.
    std::unique_ptr<QTemporaryDir> Files;
    // What the chart should show. Only Spin(), Annulla() and Azzera() keep it up to date, so spins
    // made by a run of the main window are not in it.
    TPoints Played;
};

void GraficoTest::init() {
    Files = std::make_unique<QTemporaryDir>();
    Prepare();
    Settings->WriteFarStopLevels();
    OpenWindow();
    KeepRunningAtAttacks();
    Played.Clear();
}

void GraficoTest::cleanup() {
    TearDown();
}

TfrmGrafico& GraficoTest::OpenGrafico() {
    Control<QAction>(Window(), "Grafico1")->trigger();
    TfrmGrafico* grafico = Window().SideWindows().Grafico();
    // The function returns a reference, so QVERIFY, which leaves with a plain return, can't be
    // used here. Waiting for exposure matters because the tests read what was painted, and a
    // window not yet shown paints nothing.
    if (!grafico) qFatal("no chart window");
    if (!QTest::qWaitForWindowExposed(grafico)) qFatal("the chart window was not shown");
    return *grafico;
}

// Random spins, each noted with the stake it was played with.
void GraficoTest::Spin(int times) {
    for (int i = 0; i < times; ++i) {
        // Read before the click: the click settles this spin, after which the game may already
        // hold the stake for the next one. Outside an attack nothing is played, whatever Stake
        // contains.
        const qint64 stake = Game().Attacking ? Game().Stake : 0;
        Control<QAbstractButton>(Window(), "cmdRandom")->click();
        Played.Spins << Game().SpinCount;
        Played.Balances << Game().Balance;
        Played.Stakes << stake;
    }
}

void GraficoTest::Annulla(int times) {
    for (int i = 0; i < times; ++i) {
        // One click takes back one spin, so `times` may not exceed the spins noted in Played.
        Control<QAbstractButton>(Window(), "cmdAnnulla")->click();
        Played.DropLast();
    }
}

void GraficoTest::Azzera() {
    Control<QAction>(Window(), "Azzera1")->trigger();
    Played.Clear();
}

// The main window's refresh after `action`, and the chart's taking in of
// the game: the chart waits for a frame timer of its own, which can fall due
// after the main window's on a busy machine.
void GraficoTest::AwaitRefresh(const std::function<void()>& action) {
    // The spy is connected before the action, so a signal sent during the action is caught as
    // well.
    QSignalSpy refreshed(&Window(), &TfrmMain::DisplayPainted);
    action();
    const QTimer* follow = Control<QTimer>(Grafico(), "tmrFollow");
    // Both conditions are tested in the same pass. Waiting for the signal alone could end while
    // the chart's timer is still pending and the chart still shows the old game.
    QTRY_VERIFY(!refreshed.isEmpty() && !follow->isActive());
}

// The points of the latest paint, where every column is one spin.
TPoints GraficoTest::ChartPoints() {
    // The columns belong to the last paint and can lag behind the game, so callers mostly wrap
    // this in QTRY_COMPARE, which calls it again until the new paint has happened.
    TPoints points;
    for (const TChartColumn& column : Chart().PaintedColumns()) {
        if (column.FirstSpin != column.LastSpin || column.MinBalance != column.MaxBalance)
            qFatal("a column of several spins where each spin should have its own");
        points.Spins << column.FirstSpin;
        points.Balances << column.MinBalance;
        points.Stakes << column.MaxStake;
    }
    return points;
}

void GraficoTest::chartShowsEveryBalanceAndStake() {
    OpenGrafico();
    // The generator starts from the clock, and now and then 120 spins bring
    // no attack: a new game then, until one has stakes to show.
    const auto attacked = [&] {
        // True when at least one noted stake is not 0. With no spins noted the counts are 0 and 0,
        // which gives false.
        return std::count(Played.Stakes.begin(), Played.Stakes.end(), 0) < Played.Stakes.size();
    };
    // The first game is always played. Up to 19 more follow, each after a reset, as long as no
    // stake has turned up.
    for (int game = 0; game < 20 && (game == 0 || !attacked()); ++game) {
        if (game > 0) Azzera();
        Spin(120);
    }
    // A new game starts with cleared notes, so only the last game of the loop is compared.
    QTRY_COMPARE(ChartPoints(), Played);
    QVERIFY2(attacked(), "no attacked spin in the game: the stakes went untested");

    Annulla(3);
    QTRY_COMPARE(ChartPoints(), Played);
    // Three of 120 spins are undone, so the view of the whole game shrinks with it to 1..117.
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{1, 117}));

    Azzera();
    QTRY_COMPARE(ChartPoints(), Played);
    QCOMPARE(Chart().VisibleSpins().Count(), 0);

    Spin(5);
    QTRY_COMPARE(ChartPoints(), Played);
    // After a reset the numbering starts again at 1 instead of going on from the old game.
    QCOMPARE(Played.Spins.first(), 1);
}

void GraficoTest::oneNonModalWindowThatRaises() {
    TfrmGrafico& grafico = OpenGrafico();
    QCOMPARE(grafico.windowTitle(), QStringLiteral("Grafico"));
    QVERIFY(grafico.isWindow());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    grafico.close();
    // Closing only hides the window. The reference stays valid, and the same object has to come
    // back below.
    QVERIFY(!grafico.isVisible());
    Window().activateWindow();
    // The shortcut belongs to the main window and works only while that window is active, so its
    // activation is awaited before the key is sent.
    QTRY_COMPARE(QApplication::activeWindow(), &Window());
    QTest::keyClick(&Window(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(grafico.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &grafico);

    Window().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &Window());
    QCOMPARE(&OpenGrafico(), &grafico);
    QTRY_COMPARE(QApplication::activeWindow(), &grafico);
    int charts = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        charts += qobject_cast<TfrmGrafico*>(top) ? 1 : 0;
    QCOMPARE(charts, 1);

    // The main window goes on running beside it, and the chart follows.
    const int paints = Chart().PaintCount();
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QTRY_VERIFY(Game().SpinCount >= 30 && Chart().PaintCount() >= paints + 2);
    Control<QAbstractButton>(Window(), "cmdStop")->click();
    // The last spins may still be waiting for a frame when the run stops, so the final column is
    // awaited before its balance is compared.
    QTRY_COMPARE(Chart().PaintedColumns().back().LastSpin, Game().SpinCount);
    QCOMPARE(Chart().PaintedColumns().back().LastBalance, Game().Balance);
}

void GraficoTest::hiddenChartCatchesUpWhenShown() {
    TfrmGrafico& grafico = OpenGrafico();
    Spin(3);
    QTRY_COMPARE(ChartPoints(), Played);
    grafico.hide();
    // The chart is hidden during 20 spins and 2 undone ones. When shown again it must have 3 + 20
    // - 2 = 21 points, without the two that came and went unseen.
    Spin(20);
    Annulla(2);
    OpenGrafico();
    QTRY_COMPARE(ChartPoints(), Played);
}

// Spins made within one pass of the event loop, as a fast run makes them
// between two frames, are painted together: no paint while they are made,
// then a paint that shows them all. The clicks below run one after another
// with no pass of the event loop between them. How many paints a burst costs
// on a real machine is measured by bench/gui/gui_bench.
void GraficoTest::burstOfSpinsPaintsOnce() {
    OpenGrafico();
    Spin(1);
    // The paint of the first spin has to be over before the count is taken, otherwise it could be
    // mistaken for a paint of the burst.
    QTRY_COMPARE(ChartPoints(), Played);
    const int before = Chart().PaintCount();
    Spin(50);
    QCOMPARE(Chart().PaintCount(), before);
    QTRY_VERIFY_WITH_TIMEOUT(Chart().PaintedColumns().back().LastSpin == Game().SpinCount,
                             kHangGuardMs);
    // A plain comparison without retries: the very paint that shows the last spin must show all
    // the others too.
    QCOMPARE(ChartPoints(), Played);
}

void GraficoTest::stopLinesFollowNewLevels() {
    OpenGrafico();
    Spin(2);
    Control<QLineEdit>(Window(), "txtStopWin")->setText(QStringLiteral("77"));
    Control<QAbstractButton>(Window(), "cmdSW")->click();
    Control<QLineEdit>(Window(), "txtStoploss")->setText(QStringLiteral("333"));
    Control<QAbstractButton>(Window(), "cmdSL")->click();
    QCOMPARE(Answerer->Texts(),
             QStringList({QStringLiteral("Stop Win salvato"), QStringLiteral("Stoploss salvato")}));
    // A further spin brings the refresh through which the chart takes over the new levels.
    AwaitRefresh([&] { Spin(1); });
    QCOMPARE(Chart().StopWin(), 77);
    QCOMPARE(Chart().StopLoss(), 333);
    const QImage image = Chart().grab().toImage();
    // A quarter of the width is enough because the gaps of a dashed line leave many pixels of its
    // row uncoloured.
    QVERIFY(PixelsAround(image, Chart().HeightOf(77), IsGreen) > image.width() / 4);
    // The stop loss is held as the positive 333 but is drawn at a balance of -333.
    QVERIFY(PixelsAround(image, Chart().HeightOf(-333), IsRed) > image.width() / 4);
    // Nothing green may lie at the mirrored height: this would catch a win level drawn with the
    // wrong sign.
    QVERIFY(PixelsAround(image, Chart().HeightOf(-77), IsGreen) < 10);
}

void GraficoTest::toolTipNamesTheSpinUnderTheMouse() {
    OpenGrafico();
    Spin(40);
    QTRY_COMPARE(ChartPoints(), Played);
    // The first, a middle and the last spin, so both ends of the plot are covered.
    for (qsizetype i : {0, 19, 39}) {
        const QPointF place = Chart().PositionOf(Played.Spins[i]);
        const QString expected =
            QStringLiteral("Boule %1: Cassa %2").arg(Played.Spins[i]).arg(Played.Balances[i]);
        // A point two pixels away still names the spin, while one 40 pixels below it gives no
        // text.
        QCOMPARE(Chart().ToolTipAt(place + QPointF(2, -2)), expected);
        QCOMPARE(Chart().ToolTipAt(place + QPointF(0, 40)), QString());
    }
    const QPoint place = Chart().PositionOf(Played.Spins[19]).toPoint();
    // The direct calls above bypass event handling. This event goes the way Qt itself asks a
    // widget for its tool tip, and the text is then read from the tip on screen.
    QHelpEvent help(QEvent::ToolTip, place, Chart().mapToGlobal(place));
    QApplication::sendEvent(&Chart(), &help);
    QTRY_COMPARE(
        QToolTip::text(),
        QStringLiteral("Boule %1: Cassa %2").arg(Played.Spins[19]).arg(Played.Balances[19]));
}

void GraficoTest::wheelBandAndTutto() {
    OpenGrafico();
    Spin(200);
    QTRY_COMPARE(ChartPoints(), Played);
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{1, 200}));
    QVERIFY(!Chart().IsZoomed());

    // The wheel keeps the spin under the cursor where it is.
    const QPointF at = Chart().PositionOf(150);
    // An angle delta of 120 is one notch of an ordinary mouse wheel, turned away from the user.
    QWheelEvent wheel(at, Chart().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Chart(), &wheel);
    const TSpinRange wheeled = Chart().VisibleSpins();
    QVERIFY(Chart().IsZoomed());
    // One notch keeps four fifths of the spins: 200 * 0.8 = 160.
    QCOMPARE(wheeled.Count(), 160);
    // The range begins and ends on whole spins, so the spin under the cursor may shift a little.
    // One spin's share of the widget's width is allowed.
    const double slot = Chart().width() / 160.0;
    QVERIFY2(std::abs(Chart().PositionOf(150).x() - at.x()) <= slot,
             qPrintable(QString::number(wheeled.First)));

    // The zoomed range stays as the game grows.
    AwaitRefresh([&] { Spin(20); });
    QCOMPARE(Chart().VisibleSpins(), wheeled);

    // A band, dragged right to left, zooms to its spins; a click does not.
    const int y = Chart().height() / 2;
    // Spin 80 lies to the right of spin 50, so this drag runs leftwards and the range has to come
    // out in rising order.
    const QPoint from(static_cast<int>(Chart().PositionOf(80).x()), y);
    const QPoint to(static_cast<int>(Chart().PositionOf(50).x()), y);
    QTest::mousePress(&Chart(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&Chart(), to);
    QTest::mouseRelease(&Chart(), Qt::LeftButton, {}, to);
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{50, 80}));
    // Press and release at the same place make no band, so the range must not shrink to the spin
    // that was clicked.
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, QPoint(Chart().width() / 2, y));
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{50, 80}));

    // Undone spins inside the range keep it too.
    AwaitRefresh([&] { Annulla(1); });
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{50, 80}));

    Control<QAbstractButton>(Grafico(), "cmdTutto")->click();
    QVERIFY(!Chart().IsZoomed());
    // 200 spins, 20 more and one undone leave 219.
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{1, 219}));

    // Out of the whole game there is nothing more to show.
    Chart().ZoomAround(0.5, 1.25);
    QVERIFY(!Chart().IsZoomed());
}

void GraficoTest::keysZoomAndMove() {
    OpenGrafico();
    Spin(200);
    QTRY_COMPARE(ChartPoints(), Played);
    struct Step {
        Qt::Key key;
        TSpinRange view;
    };
    // Plus keeps 0.8 of the spins and Minus makes 1.25 times as many, both around the middle: 160
    // spins become 128 by losing 16 at each end, so 41..200 turns into 57..184. Left then moves by
    // a quarter, 32, to 25..152. The last Minus reaches 200 spins, the whole game, and so ends the
    // zoom.
    const Step steps[] = {
        {Qt::Key_Plus, {21, 180}},  // in around the middle
        {Qt::Key_Left, {1, 160}},   // a quarter, stopped by the first spin
        {Qt::Key_Right, {41, 200}}, // by 40, stopped by the last spin
        {Qt::Key_Home, {1, 160}},   {Qt::Key_End, {41, 200}},
        {Qt::Key_Plus, {57, 184}},  {Qt::Key_Left, {25, 152}},
        {Qt::Key_Minus, {9, 168}},  {Qt::Key_Minus, {1, 200}}, // out to the whole game
    };
    // The steps depend on each other: each view starts from the one before, so a new step changes
    // the expected values of those after it.
    for (const Step& step : steps) {
        QTest::keyClick(&Chart(), step.key);
        QCOMPARE(Chart().VisibleSpins(), step.view);
    }
    QVERIFY(!Chart().IsZoomed());
}

// A range that a new game has not reached goes with the old game.
void GraficoTest::zoomOfAGameGoneBy() {
    OpenGrafico();
    Spin(100);
    Chart().ZoomToSpins(60, 90);
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{60, 90}));
    // Reset and ten spins form one action, so the refresh meets a game of 10 spins while the zoom
    // still says 60..90.
    AwaitRefresh([&] {
        Azzera();
        Spin(10);
    });
    QVERIFY(!Chart().IsZoomed());
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{1, 10}));
    // The new game now does reach spins 60 to 90, but the dropped zoom must not come back.
    AwaitRefresh([&] { Spin(90); });
    QCOMPARE(Chart().VisibleSpins(), (TSpinRange{1, 100}));
}

void GraficoTest::zoomRanges_data() {
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<qint64>("a"); // the wheel's view or the band's ends
    QTest::addColumn<qint64>("b");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("factor");
    // No value stands for the whole game, that is, no zoom. "at" is the place in the view that
    // stays put, from 0.0 at the left to 1.0 at the right. Band rows leave it and "factor" unused.
    QTest::addColumn<std::optional<TSpinRange>>("expected");
    using R = std::optional<TSpinRange>;
    // A game of spins 1..1000.
    QTest::newRow("wheel in at the middle")
        << true << 1LL << 1000LL << 0.5 << 0.8 << R(TSpinRange{101, 900});
    QTest::newRow("wheel in at the left end")
        << true << 1LL << 1000LL << 0.0 << 0.8 << R(TSpinRange{1, 800});
    QTest::newRow("wheel in at the right end")
        << true << 1LL << 1000LL << 1.0 << 0.8 << R(TSpinRange{201, 1000});
    // Growing 100 spins to 125 around the middle would begin before spin 1. The range is moved
    // instead of cut, so all 125 stay.
    QTest::newRow("wheel out past the start")
        << true << 1LL << 100LL << 0.5 << 1.25 << R(TSpinRange{1, 125});
    // 900 * 1.25 is more than the game's 1000 spins, so the zoom ends.
    QTest::newRow("wheel out to the whole game") << true << 1LL << 900LL << 0.5 << 1.25 << R();
    // Four spins are the fewest a view may have. 0.8 of them would be about 3, so the range stays
    // as it is.
    QTest::newRow("wheel in at the fewest spins")
        << true << 10LL << 13LL << 0.5 << 0.8 << R(TSpinRange{10, 13});
    // 6 * 0.9 = 5.4 gives 5 spins: close to the smallest view, a step in still has an effect.
    QTest::newRow("wheel in a few spins moves")
        << true << 10LL << 15LL << 0.0 << 0.9 << R(TSpinRange{10, 14});
    QTest::newRow("band") << false << 50LL << 80LL << 0.0 << 0.0 << R(TSpinRange{50, 80});
    QTest::newRow("band right to left")
        << false << 80LL << 50LL << 0.0 << 0.0 << R(TSpinRange{50, 80});
    // A band on a single spin is widened to four around it. Next to the start there is no room on
    // the left, so the row after this one expects 1..4.
    QTest::newRow("band on one spin")
        << false << 500LL << 500LL << 0.0 << 0.0 << R(TSpinRange{499, 502});
    QTest::newRow("band on the first spin")
        << false << 1LL << 1LL << 0.0 << 0.0 << R(TSpinRange{1, 4});
    // The end beyond spin 1000 is cut off, and unlike in the wheel rows the range isn't moved to
    // keep its length.
    QTest::newRow("band past the end")
        << false << 990LL << 2000LL << 0.0 << 0.0 << R(TSpinRange{990, 1000});
    QTest::newRow("band over the whole game") << false << 0LL << 2000LL << 0.0 << 0.0 << R();
}

void GraficoTest::zoomRanges() {
    QFETCH(bool, wheel);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(double, at);
    QFETCH(double, factor);
    QFETCH(std::optional<TSpinRange>, expected);
    const TSpinRange game{1, 1000};
    const auto zoom = wheel ? ZoomedAround({a, b}, game, at, factor) : ZoomedTo(a, b, game);
    QCOMPARE(zoom.has_value(), expected.has_value());
    // The comparison above leaves the test on a difference, so here either both ranges exist or
    // neither does. The extra parentheses keep the commas of the template arguments from splitting
    // the macro's arguments.
    if (zoom)
        QCOMPARE((QPair<qint64, qint64>(zoom->First, zoom->Last)),
                 (QPair<qint64, qint64>(expected->First, expected->Last)));
}

void GraficoTest::roundTicks_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Limits the steps between ticks, not the ticks: 0 to 100 with 5 gives five steps of 20 and
    // therefore six ticks.
    QTest::addColumn<int>("most");
    QTest::addColumn<QList<double>>("ticks");
    QTest::newRow("round ends") << 0.0 << 100.0 << 5 << QList<double>{0, 20, 40, 60, 80, 100};
    // 1130 over 4 steps asks for at least 282.5 a step, and 500 is the round size expected. Ticks
    // lie on multiples of the step within the range, so neither end gets one.
    QTest::newRow("through zero") << -1050.0 << 80.0 << 4 << QList<double>{-1000, -500, 0};
    // Ten steps would allow 0.2, but balances and spins are whole numbers, so a step is never
    // below 1.
    QTest::newRow("whole steps only") << 0.0 << 2.0 << 10 << QList<double>{0, 1, 2};
    QTest::newRow("large spin counts")
        << 1.0 << 10000000.0 << 5 << QList<double>{2e6, 4e6, 6e6, 8e6, 1e7};
    // A range without width gives its one value.
    QTest::newRow("one value") << 7.0 << 7.0 << 5 << QList<double>{7};
}

void GraficoTest::roundTicks() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, most);
    QFETCH(QList<double>, ticks);
    const std::vector<double> got = RoundTicks(low, high, most);
    QCOMPARE(QList<double>(got.begin(), got.end()), ticks);
}

// A million spins over a few hundred pixels: every spike stays in its
// column, and the pixels show it.
void GraficoTest::longGameKeepsEverySpike() {
    // The first and last spins test the edges. 64000 and 64001 are neighbours with opposite signs,
    // so a column holding both must keep its lowest and its highest balance.
    const struct {
        int64_t Spin;
        int64_t Balance;
    } spikes[] = {{1, 4000}, {64000, -3000}, {64001, 3500}, {500001, -5000}, {1000000, 6000}};
    TBalanceSeries game;
    game.Restart(0);
    for (int64_t spin = 1; spin <= 1000000; ++spin) {
        // The other balances stay between -3 and 3, so no spike can be confused with them.
        int64_t balance = spin % 7 - 3;
        for (const auto& spike : spikes)
            if (spike.Spin == spin) balance = spike.Balance;
        game.Push(balance, spin == 777777 ? 9 : 0);
    }
    TBalanceChart chart(game);
    chart.resize(600, 300);
    chart.Follow(50, 1000);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage image = chart.grab().toImage();

    const std::vector<TChartColumn>& columns = chart.PaintedColumns();
    // Each column stands for well over a thousand spins, so a chart that only took samples would
    // lose single spikes.
    QVERIFY(columns.size() > 400 && columns.size() < 600);
    auto columnOf = [&](int64_t spin) {
        // Columns are in rising order, so the first one that ends at or after the spin contains
        // it. The result is used unchecked, so the spin must not lie beyond the last column.
        return *std::find_if(columns.begin(), columns.end(),
                             [&](const TChartColumn& c) { return c.LastSpin >= spin; });
    };
    for (const auto& spike : spikes) {
        const TChartColumn column = columnOf(spike.Spin);
        QCOMPARE(spike.Balance > 0 ? column.MaxBalance : column.MinBalance, spike.Balance);
        const int x = static_cast<int>(chart.PositionOf(spike.Spin).x());
        const int y = static_cast<int>(chart.HeightOf(spike.Balance));
        // The tip may be rounded by one row, so the next pixel towards zero counts too. Rows are
        // numbered downwards: that is one row lower for a gain and one row higher for a loss.
        QVERIFY2(IsBlue(image.pixelColor(x, y)) ||
                     IsBlue(image.pixelColor(x, y + (spike.Balance > 0 ? 1 : -1))),
                 qPrintable(QStringLiteral("spin %1 at %2,%3").arg(spike.Spin).arg(x).arg(y)));
    }
    QCOMPARE(columnOf(777777).MaxStake, 9u);
    // With more than 400 columns a column averages fewer than 2500 spins, so 5000 spins earlier is
    // another column, which must not show the stake.
    QCOMPARE(columnOf(777777 - 5000).MaxStake, 0u);
    QCOMPARE(columns.back().LastBalance, 6000);
}

void GraficoTest::columnsCoverEverySpinOnce_data() {
    QTest::addColumn<qint64>("before"); // spins before the game
    QTest::addColumn<qint64>("spins");
    QTest::addColumn<qint64>("first"); // the view
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("width");
    QTest::newRow("fewer spins than pixels") << 0LL << 10LL << 1LL << 10LL << 300;
    // 1000 spins don't divide evenly by 7, so the columns can't all have the same number of spins.
    QTest::newRow("uneven columns") << 0LL << 1000LL << 1LL << 1000LL << 7;
    QTest::newRow("block edges") << 0LL << 200000LL << 1LL << 200000LL << 37;
    QTest::newRow("a game after earlier spins") << 1000LL << 50000LL << 1001LL << 51000LL << 3;
    QTest::newRow("zoom off the block edges") << 0LL << 400000LL << 1000LL << 300000LL << 100;
    // The view reaches to spin 120 but the game ends at 100, so the columns must stop at 100.
    QTest::newRow("zoom past the game's end") << 0LL << 100LL << 90LL << 120LL << 50;
    QTest::newRow("as many spins as pixels") << 0LL << 640LL << 1LL << 640LL << 640;
}

// Each column holds the exact extremes of its spins, read one by one.
void GraficoTest::columnsCoverEverySpinOnce() {
    QFETCH(qint64, before);
    QFETCH(qint64, spins);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(int, width);
    const TBalanceSeries series = RandomSeries(before, static_cast<size_t>(spins));
    std::vector<TChartColumn> columns;
    ColumnsOf(series, {first, last}, width, columns);

    const int64_t shownLast = std::min(last, before + spins);
    QVERIFY(!columns.empty() && static_cast<int>(columns.size()) <= width);
    QCOMPARE(columns.front().FirstSpin, first);
    QCOMPARE(columns.back().LastSpin, shownLast);
    // Every column must begin just after the one before. Together with the checked first and last
    // spin, this leaves no gap and no spin counted twice.
    int64_t next = first;
    for (const TChartColumn& column : columns) {
        QCOMPARE(column.FirstSpin, next);
        QVERIFY(column.LastSpin >= column.FirstSpin);
        next = column.LastSpin + 1;
        // The starting values lose to any real balance. The column is known to hold at least one
        // spin, so both are replaced.
        int64_t low = INT64_MAX, high = INT64_MIN;
        uint32_t stake = 0;
        for (int64_t spin = column.FirstSpin; spin <= column.LastSpin; ++spin) {
            // The series is indexed from 0, while spins are numbered from its first spin: in a
            // game after 1000 earlier spins, spin 1001 has index 0.
            const auto i = static_cast<size_t>(spin - series.FirstSpin());
            low = std::min(low, series.BalanceAt(i));
            high = std::max(high, series.BalanceAt(i));
            stake = std::max(stake, series.StakeAt(i));
        }
        QCOMPARE(column.MinBalance, low);
        QCOMPARE(column.MaxBalance, high);
        QCOMPARE(column.MaxStake, stake);
        QCOMPARE(column.LastBalance,
                 series.BalanceAt(static_cast<size_t>(column.LastSpin - series.FirstSpin())));
    }
}

// A name in the test's folder, typed as a user would; the file dialog
// takes a full path of a missing folder as relative to its own.
void GraficoTest::Save(const QString& name) {
    // Queued before the click, because the dialog is answered while the click is still running.
    Answerer->Then([this, name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) qFatal("expected a file dialog");
        dialog->setDirectory(Folder());
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept();
    });
    Control<QAbstractButton>(Grafico(), "cmdSalvaImmagine")->click();
    QVERIFY(Answerer->AllAnswersUsed());
}

void GraficoTest::savesPicture_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("svg");
    QTest::newRow("png") << "grafico.png"
                         << "grafico.png" << false;
    // The extension is recognised in any case, and the name is written just as it was typed.
    QTest::newRow("svg, upper case") << "grafico.SVG"
                                     << "grafico.SVG" << true;
    // A name without an extension gets .png added and is saved in that format.
    QTest::newRow("no extension") << "grafico"
                                  << "grafico.png" << false;
}

void GraficoTest::savesPicture() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, svg);
    OpenGrafico();
    Spin(30);
    QTRY_COMPARE(ChartPoints(), Played);
    Save(chosen);

    // A saved picture brings no confirmation, unlike a saved spin list.
    QCOMPARE(Answerer->Boxes().size(), 0);
    const QString path = Folder() + QLatin1Char('/') + written;
    const QByteArray bytes = ReadBytes(path);
    if (svg) {
        QVERIFY(bytes.startsWith("<?xml"));
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(bytes.contains("Stop Win"));
    } else {
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(!image.isNull());
        // The picture has the chart's size in device pixels, which exceeds the widget's size on a
        // scaled display.
        QCOMPARE(image.size(), Chart().size() * Chart().devicePixelRatio());
        const QImage::Format format = QImage::Format_ARGB32;
        // A PNG may load in another pixel format than the grab has, and images of different
        // formats don't compare as equal. Both are converted first.
        QCOMPARE(image.convertToFormat(format), Chart().grab().toImage().convertToFormat(format));
    }
    // The folder holds the picture and nothing else: no temporary file, and no second file under
    // the name without its extension.
    QCOMPARE(QDir(Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({written}));
}

void GraficoTest::unknownExtensionIsRefused() {
    OpenGrafico();
    Spin(3);
    Save(QStringLiteral("grafico.jpg"));
    QCOMPARE(Answerer->Texts(),
             QStringList({QStringLiteral("Il nome del file deve finire in .png o .svg")}));
    QCOMPARE(Answerer->Boxes()[0].Icon, QMessageBox::NoIcon);
    // The name is refused before anything is written, so not even an empty file is left.
    QVERIFY(QDir(Folder()).isEmpty());
}

void GraficoTest::failedSaveShowsErrorAndLeavesNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << QStringLiteral("missing/grafico.png");
    // Nobody may create files in /proc, not even root.
    QTest::newRow("folder without rights") << QStringLiteral("/proc/terzine-grafico.svg");
}

void GraficoTest::failedSaveShowsErrorAndLeavesNoFile() {
    QFETCH(QString, name);
    // A relative name is completed with the test's folder, since the error message is expected to
    // begin with the full path.
    const QString path =
        name.startsWith(QLatin1Char('/')) ? name : Folder() + QLatin1Char('/') + name;
    OpenGrafico();
    Spin(3);
    Save(name);
    QCOMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen error = Answerer->Boxes()[0];
    QCOMPARE(error.Title, QStringLiteral("Morlan by Terzine "));
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QVERIFY2(error.Text.startsWith(path + QStringLiteral(": ")), qPrintable(error.Text));
    QVERIFY(!QFileInfo::exists(path));
    // Checked in both rows: no partial file remains, and the missing folder has not been created
    // along the way.
    QVERIFY(QDir(Folder()).isEmpty());
}

// As the class is declared in a .cpp, its moc output has to be included below it, or the program
// would not link.
QTEST_MAIN(GraficoTest)
#include "GraficoTest.moc"
