// The parameter controls write the game's settings and the settings file;
// the stop levels end the game.
#include "UiTestSupport.h"

#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// These are line numbers in the settings file, as Settings->Value() takes them. The tests below
// also use 2 for the stop win, 3 for the stop loss and 6 for the risk level.
constexpr int kBaseLine = 4;
constexpr int kCapLine = 5;

// Asks the style where an arrow lies, in the box's own coordinates, so that clicks hit it under
// any style. The option is filled by hand because the box's initStyleOption() is protected; frame
// and button symbols must match the box, as the style places the arrows by them.
QRect ArrowRect(QSpinBox* box, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.rect = box->rect();
    option.subControls = QStyle::SC_All;
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return box->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, box);
}

// Sends the event straight to the widget, so it is handled before the call returns and wherever
// the pointer may be. Qt counts 120 units for one notch; positive notches turn the wheel up.
void TurnWheel(QWidget* widget, int notches) {
    const QPointF at = QPointF(widget->rect().center());
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The ways to step a spin box without typing. HeldArrow stands apart: it makes an unknown number
// of steps, not one.
enum class TStep { KeyUp, KeyDown, ArrowClick, Wheel, HeldArrow };

} // namespace

// Lets the enum travel through a test data column. The macro specialises a Qt template and so must
// stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(TStep)

class ParametersTest : public QObject, private TWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void riskTrackBarSavesAtOnce();
    void everyStakeStepIsStoredAndSaved_data();
    void everyStakeStepIsStoredAndSaved();
    void baseStakeBoxTakesNoTyping();
    void typedStakeCapIsStoredNotSaved_data();
    void typedStakeCapIsStoredNotSaved();
    void stopLevels_data();
    void stopLevels();
    void failedSettingsSaveShowsErrorWithoutConfirmation();
    void stopWinEndsTheRunThenComesAgain();
    void stopLossEndsTheRun();

private:
    void Start(int stopWin, int stopLoss, int baseStake = 5);
};

// Only prepares; the window is opened by Start(), because each test needs its own settings in the
// file first.
void ParametersTest::init() {
    Prepare();
}

// Writes the file before opening the window, which takes its starting values from it. The last two
// values are the same for all tests: a stake cap of 64 and a risk level of 5.
void ParametersTest::Start(int stopWin, int stopLoss, int baseStake) {
    Settings->WriteValues(stopWin, stopLoss, baseStake, 64, 5);
    QVERIFY(OpenActiveWindow());
}

void ParametersTest::cleanup() {
    TearDown();
}

// From level 5, Right gives 6, PageUp gives 7, as a page is one step here, and End gives the top
// level 10. Each move must reach both the game and the file at once, and no message box may
// appear.
void ParametersTest::riskTrackBarSavesAtOnce() {
    Start(50, 1000);
    auto* track = Control<QSlider>(Window(), "tb");
    QTest::keyClick(track, Qt::Key_Right);
    QCOMPARE(Game().RiskLevel, 6);
    QCOMPARE(Settings->Value(6), 6);
    QTest::keyClick(track, Qt::Key_PageUp);
    QCOMPARE(Game().RiskLevel, 7);
    QCOMPARE(Settings->Value(6), 7);
    QTest::keyClick(track, Qt::Key_End);
    QCOMPARE(Game().RiskLevel, 10);
    QCOMPARE(Settings->Value(6), 10);
    QVERIFY(Answerer->Boxes().isEmpty());
}

void ParametersTest::everyStakeStepIsStoredAndSaved_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("line");
    QTest::addColumn<TStep>("step");
    // Two controls by five ways to step make ten rows, each with a fresh window.
    for (const auto& [control, line] : {std::pair{"udBase", kBaseLine}, std::pair{"udMaxPuntata", kCapLine}}) {
        const QString name = QString::fromLatin1(control);
        QTest::addRow("%s key up", control) << name << line << TStep::KeyUp;
        QTest::addRow("%s key down", control) << name << line << TStep::KeyDown;
        QTest::addRow("%s arrow click", control) << name << line << TStep::ArrowClick;
        QTest::addRow("%s wheel", control) << name << line << TStep::Wheel;
        QTest::addRow("%s held arrow", control) << name << line << TStep::HeldArrow;
    }
}

void ParametersTest::everyStakeStepIsStoredAndSaved() {
    QFETCH(QString, control);
    QFETCH(int, line);
    QFETCH(TStep, step);
    Start(50, 1000);
    auto* box = Control<QSpinBox>(Window(), qPrintable(control));
    const int before = box->value();
    // A pointer to member picks the game's field once, so the same checks serve both boxes.
    int32_t TGame::*field = control == QStringLiteral("udBase") ? &TGame::BaseStake : &TGame::StakeCap;

    switch (step) {
    case TStep::KeyUp: QTest::keyClick(box, Qt::Key_Up); break;
    case TStep::KeyDown: QTest::keyClick(box, Qt::Key_Down); break;
    case TStep::ArrowClick: QTest::mouseClick(box, Qt::LeftButton, {}, ArrowRect(box, QStyle::SC_SpinBoxUp).center()); break;
    case TStep::Wheel: TurnWheel(box, 1); break;
    case TStep::HeldArrow: {
        const QPoint up = ArrowRect(box, QStyle::SC_SpinBoxUp).center();
        QTest::mousePress(box, Qt::LeftButton, {}, up);
        // Waits for the arrow's auto-repeat to add at least three steps. The two comparisons that
        // follow run no events, so the value cannot move on between them.
        QTRY_VERIFY(box->value() >= before + 3);
        QCOMPARE(Game().*field, box->value()); // stored while still held
        QCOMPARE(Settings->Value(line), box->value());
        QTest::mouseRelease(box, Qt::LeftButton, {}, up);
        break;
    }
    }

    // One step is one unit: the base stake goes from 5 to 6 or 4, the cap from 64 to 65 or 63. For
    // the held arrow the end value is not known beforehand, so only the agreement of box, game and
    // file is checked.
    const int expected = step == TStep::KeyDown ? before - 1 : before + 1;
    if (step != TStep::HeldArrow) QCOMPARE(box->value(), expected);
    QCOMPARE(Game().*field, box->value());
    QCOMPARE(Settings->Value(line), box->value());
}

void ParametersTest::baseStakeBoxTakesNoTyping() {
    Start(50, 1000);
    auto* box = Control<QSpinBox>(Window(), "udBase");
    // The key goes to the editor by its own name, and neither the box nor the game may leave 5.
    QTest::keyClicks(Control<QLineEdit>(Window(), "txtPuntataBase"), QStringLiteral("7"));
    QCOMPARE(box->value(), 5);
    QCOMPARE(Game().BaseStake, 5);
}

// The same text can end differently when pasted and when typed, because each key is a change of
// its own; hence the keyByKey column. "cap" is the number the game must hold and "shown" is what
// the editor must read.
void ParametersTest::typedStakeCapIsStoredNotSaved_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keyByKey"); // else pasted at once
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("shown");
    QTest::newRow("within range") << "40" << false << 40 << "40";
    QTest::newRow("above range") << "600" << false << 500 << "500";
    // The keys pass through 6 and 60, both within range; the third makes 600 and is brought down
    // to 500.
    QTest::newRow("above range typed") << "600" << true << 500 << "500";
    QTest::newRow("letters") << "abc" << false << 1 << "1";
    // The first letter already moves the control to 1; what follows keeps it there.
    QTest::newRow("letters typed") << "abc" << true << 1 << "1bc";
    QTest::newRow("negative") << "-5" << false << 0 << "0";
    // 65537 is 65536 + 1, so its low 16 bits are 1. It is not treated as too large, as 600 is.
    QTest::newRow("low 16 bits") << "65537" << false << 1 << "1";
}

void ParametersTest::typedStakeCapIsStoredNotSaved() {
    QFETCH(QString, typed);
    QFETCH(bool, keyByKey);
    QFETCH(int, cap);
    QFETCH(QString, shown);
    Start(50, 1000);
    auto* editor = Control<QLineEdit>(Window(), "txtMaxPuntata");
    // Selected first, so that the new text replaces the old one and is not added to it.
    editor->selectAll();
    if (keyByKey)
        QTest::keyClicks(editor, typed);
    else
        editor->insert(typed);

    QCOMPARE(Game().StakeCap, cap);
    QCOMPARE(editor->text(), shown);
    QCOMPARE(Control<QSpinBox>(Window(), "udMaxPuntata")->value(), cap);
    // The file must still hold the 64 that Start() wrote, although the game already has the typed
    // cap.
    QCOMPARE(Settings->Value(kCapLine), 64);
    // The next save, whichever control makes it, writes the typed cap too.
    QTest::keyClick(Control<QSlider>(Window(), "tb"), Qt::Key_Right);
    QCOMPARE(Settings->Value(kCapLine), cap);
}

void ParametersTest::stopLevels_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level"); // 0: refused
    const struct {
        const char* Box;
        const char* Button;
    } controls[] = {{"txtStopWin", "cmdSW"}, {"txtStoploss", "cmdSL"}};
    // A leading space or a plus sign is accepted, a trailing space is not. Zero is refused as well
    // as negative numbers, so 0 can stand for "refused" in the level column. Eight texts by two
    // boxes make sixteen rows.
    const std::pair<const char*, int> texts[] = {{"50", 50}, {" 50", 50}, {"+50", 50}, {"0", 0},
                                                 {"-5", 0},  {"abc", 0},  {"50 ", 0},  {"", 0}};
    for (const auto& control : controls)
        for (const auto& [text, level] : texts)
            QTest::addRow("%s '%s'", control.Box, text)
                << QString::fromLatin1(control.Box) << QString::fromLatin1(control.Button)
                << QString::fromLatin1(text) << level;
}

// An accepted text must change the game and the file and confirm it; a refused one must leave both
// at the values from Start(), 70 or 800, and say so.
void ParametersTest::stopLevels() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(int, level);
    Start(70, 800);
    const bool stopWin = box == QStringLiteral("txtStopWin");
    const int32_t TGame::*field = stopWin ? &TGame::StopWin : &TGame::StopLoss;
    const int line = stopWin ? 2 : 3;
    // Read before the first attempt, as the value a refused text must leave standing in both
    // rounds.
    const int stored = Game().*field;
    const QString saved = stopWin ? QStringLiteral("Stop Win salvato") : QStringLiteral("Stoploss salvato");
    const QString refused = stopWin ? QStringLiteral("Il valore di Stop Win non è valido")
                                    : QStringLiteral("Il valore di Stoploss non è valido");
    auto* edit = Control<QLineEdit>(Window(), qPrintable(box));

    // Once with the button, once with the Enter key in the box.
    for (int way = 0; way < 2; ++way) {
        // Clears the boxes seen so far, so each round can expect exactly one message.
        Answerer->Forget();
        edit->setText(text);
        if (way == 0)
            Control<QAbstractButton>(Window(), qPrintable(button))->click();
        else
            QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Answerer->Texts(), QStringList({level > 0 ? saved : refused}));
        QCOMPARE(Answerer->Boxes()[0].Icon, QMessageBox::NoIcon);
        QCOMPARE(Game().*field, level > 0 ? level : stored);
        QCOMPARE(Settings->Value(line), level > 0 ? level : stored);
        // After a refusal the focus must be in the edit box, ready for another try.
        if (level <= 0) QCOMPARE(Window().focusWidget(), edit);
    }
    // The next refresh shows the stored level again.
    edit->setText(QStringLiteral("123"));
    // A spin refreshes the window. The 123 was set without the button or Enter, so it was never
    // taken over and must give way to the stored level.
    ClickNumbers(Window(), {17});
    QCOMPARE(edit->text(), QString::number(Game().*field));
}

// A folder where the settings file should be: the save's rename fails.
void ParametersTest::failedSettingsSaveShowsErrorWithoutConfirmation() {
    Start(50, 1000);
    const QByteArray before = Settings->Read();
    QFile::remove(Settings->FilePath());
    QVERIFY(QDir().mkdir(Settings->FilePath()));
    Control<QLineEdit>(Window(), "txtStopWin")->setText(QStringLiteral("60"));
    Control<QAbstractButton>(Window(), "cmdSW")->click();

    // The game keeps the new level even though it could not be saved.
    QCOMPARE(Game().StopWin, 60);
    // Exactly one box: the error, and no confirmation with it.
    QCOMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen error = Answerer->Boxes()[0];
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QCOMPARE(error.Title, QStringLiteral("Morlan by Terzine "));
    QVERIFY2(error.Text.startsWith(Settings->FilePath() + QStringLiteral(": ")), qPrintable(error.Text));
    // Shows that there was a settings file with contents before it was removed, so the directory
    // put in its place is what differs.
    QVERIFY(!before.isEmpty());
}

// Manual worked example: the twelfth spin brings the balance to 3.
void ParametersTest::stopWinEndsTheRunThenComesAgain() {
    // Stop win at 3 and a base stake of 1. Eleven numbers are clicked by hand first and must bring
    // no box, which shows that the level is not yet reached.
    Start(3, 1000, 1);
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 5});
    QVERIFY(Answerer->Boxes().isEmpty());
    bool runningInBox = true;
    int64_t spinsInBox = 0;
    // Reads the timer and the spin count while the box is still open, since the simulation must
    // have stopped before the message and not after it. The click on OK then lets the test go on.
    Answerer->Then([&](QWidget* box) {
        runningInBox = Control<QTimer>(Window(), "tmr")->isActive();
        spinsInBox = Game().SpinCount;
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // Started only now, so that a running timer is there to be stopped by the twelfth number.
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    ClickNumbers(Window(), {8});

    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Hai Vinto")}));
    const TModalSeen won = Answerer->Boxes()[0];
    QCOMPARE(won.Icon, QMessageBox::NoIcon);
    QCOMPARE(won.Title, QStringLiteral("Morlan by Terzine "));
    QVERIFY(!runningInBox);
    QCOMPARE(spinsInBox, 12);
    QCOMPARE(Game().Balance, 3);
    QVERIFY(!Control<QTimer>(Window(), "tmr")->isActive());

    // The game goes on; a spin that keeps the balance at the level ends it again.
    ClickNumbers(Window(), {1});
    QCOMPARE(Game().Balance, 6);
    // The texts add up over both boxes, as Forget() is not called between them.
    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Hai Vinto"), QStringLiteral("Hai Vinto")}));
}

// The level is given as a positive 9 and met at a balance of -9: reaching it is enough, it need
// not be passed. Nine numbers are clicked before the simulation starts, and the tenth, 28, ends
// the run.
void ParametersTest::stopLossEndsTheRun() {
    Start(1000, 9, 1);
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25});
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    ClickNumbers(Window(), {28});
    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Hai perso")}));
    QCOMPARE(Game().Balance, -9);
    QVERIFY(!Control<QTimer>(Window(), "tmr")->isActive());
}

QTEST_MAIN(ParametersTest)
#include "ParametersTest.moc"
