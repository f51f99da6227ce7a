// Spins from the keypad, the entry box, "Random" and the run timer; how they
// are listed and shown; "Azzera"; and ticks that fall due inside a spin.
#include "UiTestSupport.h"

#include "ui/SpinListView.h"

#include <QSignalSpy>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// Indents the expected rows of lstEstratti, where the number of leading blanks depends on the
// colour of the number.
QString Blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

// Row 0 comes first, so the newest spin heads the list.
QStringList RowTexts(const TSpinListView& list) {
    QStringList rows;
    for (size_t row = 0; row < list.RowCount(); ++row)
        rows << list.RowText(row);
    return rows;
}

// Reads the twelve street labels as "street:stake", so "2:3" means a stake of 3 on street 2.
// Streets not played are left out, and an empty list means that nothing is staked.
QStringList PlayedCells(const TfrmMain& window) {
    QStringList cells;
    for (int street = 1; street <= 12; ++street) {
        const auto* cell =
            Control<QLabel>(window, qPrintable(QStringLiteral("lblT%1").arg(street)));
        const bool red = cell->palette().color(QPalette::Window) == QColor(255, 0, 0);
        // Red background and text must come together. If a cell has one without the other, the
        // whole result is replaced by a message naming it, so the caller's comparison fails and
        // shows which cell it was.
        if (red != !cell->text().isEmpty())
            return {QStringLiteral("cell %1 half painted").arg(street)};
        if (red) cells << QStringLiteral("%1:%2").arg(street).arg(cell->text());
    }
    return cells;
}

} // namespace

// Drives an open window through its named controls and compares three views of the same play: the
// figures in Game(), the lists in Session().Spins() and what the widgets show. The game is up to
// date as soon as a click returns, while the labels may follow later, so tests wait for lblBoules
// with QTRY_COMPARE before they read the other labels. Runs are made by the timer "tmr", whose
// interval follows the scroll bar "sb", and they advance only while an event loop is running.
class SpinsTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void entryBoxTexts_data();
    void entryBoxTexts();
    void keypadSpinsAreListedNewestFirst();
    void theScrollBarCatchesUpWithAFastRun();
    void figuresAndStreetCellsFollowTheGame();
    void randomStartStopAndSpeedBar();
    void runAtOneMillisecondKeepsSpinning();
    void azzeraDuringRunKeepsRunAndStreetList();
    void tickDuringManualAlertStartsNoSpin();
};

void SpinsTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    // A failed check in init makes Qt Test skip the test function, so no test plays on a window
    // that did not open.
    QVERIFY(OpenActiveWindow());
}

void SpinsTest::cleanup() {
    TearDown();
}

// Texts the entry box takes or refuses. A leading blank, a plus sign and a "$" for hexadecimal are
// taken ("$A" is 10); a trailing blank is refused, as is a value outside 0 to 36.
void SpinsTest::entryBoxTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // -1: no spin
    QTest::newRow("5") << "5" << 5;
    QTest::newRow("blank 5") << " 5" << 5;
    QTest::newRow("plus 5") << "+5" << 5;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("36") << "36" << 36;
    QTest::newRow("hex") << "$A" << 10;
    QTest::newRow("37") << "37" << -1;
    QTest::newRow("minus 1") << "-1" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("5 blank") << "5 " << -1;
}

void SpinsTest::entryBoxTexts() {
    QFETCH(QString, text);
    QFETCH(int, number);
    auto* box = Control<QLineEdit>(Window(), "txtEstratto");
    auto* lists = Control<TSpinListView>(Window(), "lstEstratti");
    // Spins expected from each way of entering, not in total: the game is not reset in between, so
    // "36" takes the count from 0 to 1 and then to 2.
    const int64_t expectedSpins = number < 0 ? 0 : 1;
    // Once with the button, once with the Enter key in the box.
    for (int way = 0; way < 2; ++way) {
        const int64_t spinsBefore = Game().SpinCount;
        box->setText(text);
        if (way == 0)
            Control<QAbstractButton>(Window(), "cmdMan")->click();
        else
            QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Game().SpinCount, spinsBefore + expectedSpins);
        // Refused text must not leave a row behind either.
        QCOMPARE(int64_t(lists->RowCount()), Game().SpinCount);
        if (number >= 0) QCOMPARE(Game().CurrentNumber, number);
        // The box is emptied and keeps the focus even after refused text, so the next number can
        // be typed straight away.
        QVERIFY(box->text().isEmpty());
        QCOMPARE(Window().focusWidget(), box);
    }
    // Refusal is silent: no message box opens for any of the texts.
    QVERIFY(Answerer->Seen().isEmpty());
}

void SpinsTest::keypadSpinsAreListedNewestFirst() {
    ClickNumbers(Window(), {0, 1, 2, 10, 11, 19, 36});
    const auto* numbers = Control<TSpinListView>(Window(), "lstEstratti");
    const auto* streets = Control<TSpinListView>(Window(), "lstTerzine");
    // Red numbers stand at the left edge, black ones behind 15 blanks and the zero between them
    // behind 8.
    QCOMPARE(RowTexts(*numbers), QStringList({"36", "19", Blanks(15) + "11", Blanks(15) + "10",
                                              Blanks(15) + "2", "1", Blanks(8) + "0"}));
    // Three numbers to a street: 19 gives (19 + 2) / 3 = 7, while 10 and 11 both give 4. The zero
    // belongs to no street and is listed as 0.
    QCOMPARE(RowTexts(*streets), QStringList({"  12", "  7", "  4", "  4", "  1", "  1", "  0"}));
    QCOMPARE(numbers->TopRow(), size_t(0));
}

// A fast run moves the scroll bar a few times a second, not at every
// frame; once the rows stop coming it reaches the last row, and a new game
// empties it at once.
void SpinsTest::theScrollBarCatchesUpWithAFastRun() {
    auto* numbers = Control<TSpinListView>(Window(), "lstEstratti");
    const QScrollBar* bar = numbers->verticalScrollBar();
    for (int spin = 0; spin < 400; ++spin) {
        KeypadButton(Window(), spin % 37)->click();
        // Painting after each click makes every spin a frame of its own, as in a fast run.
        Window().PaintNow();
    }
    // The maximum plus one page is the full length of the list, here 400 rows. The wait is needed
    // because the bar is allowed to lag behind the rows.
    QTRY_COMPARE_WITH_TIMEOUT(bar->maximum() + bar->pageStep(), 400, 2000);
    Control<QAction>(Window(), "Azzera1")->trigger();
    Window().PaintNow();
    // Compared without waiting: after a reset the bar may not lag.
    QCOMPARE(bar->maximum(), 0);
}

// The manual worked example: nine different streets arm an attack, a miss
// starts the recovery phase, hits raise the stake and win the loss back.
void SpinsTest::figuresAndStreetCellsFollowTheGame() {
    // tickDuringManualAlertStartsNoSpin leaves this box as it is at start-up, and there a miss
    // opens a message. Unticked, the misses below pass without one.
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    struct TStep {
        std::initializer_list<int> Numbers;
        const char* Boules;
        const char* Cassa;
        const char* MaxPuntata;
        QStringList Played;
    };
    // The rows build on one another, and Played holds the stakes for the next spin. After 25,
    // streets 1 to 9 carry 1 each. 28 is street 10, a miss: -9. 5 hits street 2, which returns 12
    // for the 9 staked: -6, and the stake rises to 3. 8 hits street 3, 36 for 27: the balance is 3
    // and the stake falls back to 1, while the highest stake stays at 3.
    const TStep steps[] = {
        {{1, 4, 7, 10, 13, 16, 19, 22}, "8", "0", "0", {}},
        {{25}, "9", "0", "1", {"1:1", "2:1", "3:1", "4:1", "5:1", "6:1", "7:1", "8:1", "9:1"}},
        {{28}, "10", "-9", "1", {"2:1", "3:1", "4:1", "5:1", "6:1", "7:1", "8:1", "9:1", "10:1"}},
        {{5}, "11", "-6", "3", {"2:3", "3:3", "4:3", "5:3", "6:3", "7:3", "8:3", "9:3", "10:3"}},
        {{8}, "12", "3", "3", {"1:1", "2:1", "3:1", "5:1", "6:1", "7:1", "8:1", "9:1", "10:1"}},
        {{0, 2, 3},
         "15",
         "-12",
         "3",
         {"1:3", "2:3", "3:3", "4:3", "6:3", "7:3", "8:3", "9:3", "10:3"}},
    };
    for (const TStep& step : steps) {
        ClickNumbers(Window(), step.Numbers);
        // Waiting for the count is enough: once it is shown, the other labels and the cells are
        // read without a wait.
        QTRY_COMPARE(Control<QLabel>(Window(), "lblBoules")->text(),
                     QString::fromLatin1(step.Boules));
        QCOMPARE(Control<QLabel>(Window(), "lblCassa")->text(), QString::fromLatin1(step.Cassa));
        QCOMPARE(Control<QLabel>(Window(), "lblMaxPuntata")->text(),
                 QString::fromLatin1(step.MaxPuntata));
        QCOMPARE(PlayedCells(Window()), step.Played);
    }
    Control<QAction>(Window(), "Azzera1")->trigger();
    QTRY_COMPARE(Control<QLabel>(Window(), "lblBoules")->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLabel>(Window(), "lblCassa")->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLabel>(Window(), "lblMaxPuntata")->text(), QStringLiteral("0"));
    QCOMPARE(PlayedCells(Window()), QStringList());
}

void SpinsTest::randomStartStopAndSpeedBar() {
    auto* timer = Control<QTimer>(Window(), "tmr");
    auto* speed = Control<QScrollBar>(Window(), "sb");
    QVERIFY(!timer->isActive());
    QCOMPARE(speed->value(), 1000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);

    Control<QAbstractButton>(Window(), "cmdRandom")->click();
    QCOMPARE(Game().SpinCount, 1);
    QVERIFY(Game().CurrentNumber >= 0 && Game().CurrentNumber <= 36);
    QCOMPARE(Session().Spins().NumberAtRow(0), Game().CurrentNumber);

    // Moving the bar sets the interval but must not start a stopped timer.
    speed->setValue(2500);
    QCOMPARE(timer->interval(), 2500);
    QVERIFY(!timer->isActive());
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2500);
    // One page is 100 ms, so 2500 becomes 2400, and the running timer must take it over without
    // stopping.
    speed->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(timer->interval(), 2400);
    QVERIFY(timer->isActive());
    Control<QAbstractButton>(Window(), "cmdStop")->click();
    QVERIFY(!timer->isActive());
    // No event loop ran between start and stop, so the single spin is still the one from
    // cmdRandom.
    QCOMPARE(Game().SpinCount, 1);
}

void SpinsTest::runAtOneMillisecondKeepsSpinning() {
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QCOMPARE(Control<QTimer>(Window(), "tmr")->interval(), 1);
    QTRY_VERIFY(Game().SpinCount >= 200);
    Control<QAbstractButton>(Window(), "cmdStop")->click();
    // Stopped at once: no tick is left to make another spin.
    QVERIFY(!Control<QTimer>(Window(), "tmr")->isActive());
    // Taken after the stop. The wait for the label below runs the event loop, so a tick still
    // pending would show up as a higher count in the last comparison.
    const int64_t spins = Game().SpinCount;
    QCOMPARE(int64_t(Session().Spins().NumberCount()), spins);
    QTRY_COMPARE(Control<QLabel>(Window(), "lblBoules")->text(), QString::number(spins));
    QCOMPARE(Game().SpinCount, spins);
    QVERIFY(Answerer->Seen().isEmpty());
}

void SpinsTest::azzeraDuringRunKeepsRunAndStreetList() {
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QTRY_VERIFY(Game().SpinCount >= 20);
    // The reset empties the list of numbers but keeps that of streets, so the length before it is
    // needed for comparison.
    const size_t streets = Session().Spins().StreetCount();

    QTest::keyClick(&Window(), Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(Game().SpinCount, 0);
    QCOMPARE(Game().Balance, 0);
    QCOMPARE(Session().Spins().NumberCount(), size_t(0));
    QCOMPARE(Session().Spins().StreetCount(), streets);
    QVERIFY(Control<QTimer>(Window(), "tmr")->isActive());
    // An active timer alone does not prove that the run goes on; new spins in the emptied game do.
    QTRY_VERIFY(Game().SpinCount >= 5);
}

// A run going while a manual spin waits in "Imposta i colpi di recupero":
// the ticks due meanwhile start no spin; the run goes on afterwards.
void SpinsTest::tickDuringManualAlertStartsNoSpin() {
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25}); // arms an attack on streets 1-9
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    // A count that no game can have: if the answer below never runs, the comparison with 9 fails.
    int64_t spinsDuringAlert = -1;
    size_t linesDuringAlert = 0;
    bool runningDuringAlert = false;
    bool ticksDuringAlert = false;
    // Runs while the message is open, that is, inside the click on 28 further down, which has not
    // returned yet.
    Answerer->Then([&](QWidget* box) {
        runningDuringAlert = Control<QTimer>(Window(), "tmr")->isActive();
        // Ticks fall due while the box is open; it is answered either way.
        QSignalSpy ticks(Control<QTimer>(Window(), "tmr"), &QTimer::timeout);
        // Waits until ten ticks have really come, so the unchanged count cannot be due to a timer
        // that was merely slow.
        ticksDuringAlert = QTest::qWaitFor([&] { return ticks.size() >= 10; }, 60000);
        spinsDuringAlert = Game().SpinCount;
        linesDuringAlert = Session().Spins().NumberCount();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });

    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    // Follows the start with no event loop in between, so no tick can get in first and 28 is
    // surely the tenth number.
    KeypadButton(Window(), 28)->click(); // a miss: the recovery message

    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Imposta i colpi di recupero")}));
    QVERIFY(runningDuringAlert);
    QVERIFY(ticksDuringAlert);
    // The two differ by one because the message comes in the middle of a spin: 28 is already in
    // the list, but the game has not counted it yet.
    QCOMPARE(spinsDuringAlert, int64_t(9));
    QCOMPARE(linesDuringAlert, size_t(10));
    // The manual spin finished as if no tick had come.
    QCOMPARE(Session().Spins().NumberInOrder(9), 28);
    QCOMPARE(Session().Spins().NumberInOrder(8), 25);
    // The numbers drawn are random and may end the run early, so a stopped timer ends the wait as
    // well. What must hold in either case is ten spins: the nine clicked first and the 28.
    QTRY_VERIFY(Game().SpinCount >= 12 || !Control<QTimer>(Window(), "tmr")->isActive());
    QVERIFY(Game().SpinCount >= 10);
}

QTEST_MAIN(SpinsTest)
#include "SpinsTest.moc"
