// The window played with the keyboard alone: spins typed in the entry box
// and picked on the keypad, a run, "Annulla", "Azzera" and the parameters;
// the Tab chain in the order of the layout; and a name for everything a
// screen reader lands on, in the main window and the information window.
#include "UiTestSupport.h"

#include "ui/Controls.h"
#include "ui/SideWindows.h"
#include "ui/fmConfronto.h"
#include "ui/fmGrafico.h"
#include "ui/fmInfo.h"
#include "ui/fmStudio.h"

#include <QAccessible>
#include <QSplitter>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

QWidget* Focus() {
    return QApplication::focusWidget();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focus(), key, modifiers);
}

// Presses Tab until `target` has the focus, at most once round the chain.
bool TabTo(const QWidget* target) {
    for (int presses = 0; presses < 100 && Focus() != target; ++presses)
        Press(Qt::Key_Tab);
    return Focus() == target;
}

// What a screen reader reads for a widget.
QString SpokenName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Parts of another control (a list's scroll bars, a spin box's edit box)
// and bare containers (splitters and their handles too) are read through
// the control or panel around them.
bool IsControl(const QWidget* widget, const QWidget* window) {
    if (widget->metaObject() == &QWidget::staticMetaObject || qobject_cast<const TPanel*>(widget) ||
        qobject_cast<const QSplitter*>(widget) || qobject_cast<const QSplitterHandle*>(widget))
        return false;
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up))
            return false;
    return true;
}

QStringList UnnamedControls(QWidget& window) {
    QStringList unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisible() && IsControl(widget, &window) &&
            SpokenName(widget).trimmed().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                           widget->objectName();
    return unnamed;
}

// The widgets that Tab visits, from the current focus once round.
QList<QWidget*> TabChain() {
    QList<QWidget*> chain;
    while (!chain.contains(Focus()) && chain.size() < 200) {
        chain << Focus();
        Press(Qt::Key_Tab);
    }
    return chain;
}

QStringList Names(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

} // namespace

class KeyboardTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void spinsAnnullaAndAzzeraByKeys();
    void runStartedAndStoppedByKeys();
    void parametersSetByKeys();
    void tabVisitsThePanelsInLayoutOrder();
    void everyControlHasAName();
    void namesSayWhatOnlyColourAndPlaceShow_data();
    void namesSayWhatOnlyColourAndPlaceShow();
    void figuresAreReadWithTheirCaptions();
    void infoWindowByKeys();
    void confrontoOpenedByKeys_data();
    void confrontoOpenedByKeys();
    void confrontoStartedByEnterInAnyField();
    void confrontoTabFollowsTheFields();
    void studioStartedByEnterInAnyField();

  private:
    QWidget* Named(const char* name) { return Control<QWidget>(Window(), name); }
    QString Figure(const char* name) { return Control<QLabel>(Window(), name)->text(); }
};

void KeyboardTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    QVERIFY(OpenActiveWindow());
    QVERIFY(Focus());
}

void KeyboardTest::cleanup() {
    TearDown();
}

void KeyboardTest::spinsAnnullaAndAzzeraByKeys() {
    QVERIFY(TabTo(Named("txtEstratto")));
    QTest::keyClicks(Focus(), QStringLiteral("17"));
    Press(Qt::Key_Return);
    QCOMPARE(Game().SpinCount, 1);
    QCOMPARE(Game().CurrentNumber, 17);
    QCOMPARE(Focus(), Named("txtEstratto"));

    QVERIFY(TabTo(KeypadButton(Window(), 5)));
    Press(Qt::Key_Space);
    QVERIFY(TabTo(KeypadButton(Window(), 0)));
    Press(Qt::Key_Space);
    QCOMPARE(Game().SpinCount, 3);
    QCOMPARE(Game().CurrentNumber, 0);
    QTRY_COMPARE(Figure("lblBoules"), QStringLiteral("3"));

    QVERIFY(TabTo(Named("cmdAnnulla")));
    Press(Qt::Key_Space);
    QCOMPARE(Game().SpinCount, 2);
    QCOMPARE(Game().CurrentNumber, 5);
    QTRY_COMPARE(Figure("lblBoules"), QStringLiteral("2"));

    Press(Qt::Key_N, Qt::ControlModifier); // Azzera
    QCOMPARE(Game().SpinCount, 0);
    QCOMPARE(Session().Spins().NumberCount(), size_t(0));
    QTRY_COMPARE(Figure("lblBoules"), QStringLiteral("0"));
    QVERIFY(Answerer->Seen().isEmpty());
}

void KeyboardTest::runStartedAndStoppedByKeys() {
    // No pause at the first attack, and the fastest speed, at the top.
    QVERIFY(TabTo(Named("chkFerma")));
    Press(Qt::Key_Space);
    QVERIFY(!Window().findChild<QCheckBox*>(QStringLiteral("chkFerma"))->isChecked());
    QVERIFY(TabTo(Named("sb")));
    Press(Qt::Key_Home);
    QCOMPARE(Window().findChild<QScrollBar*>(QStringLiteral("sb"))->value(), 1);

    QVERIFY(TabTo(Named("cmdSimula")));
    Press(Qt::Key_Space);
    QTRY_VERIFY(Game().SpinCount >= 20);
    QVERIFY(TabTo(Named("cmdStop")));
    Press(Qt::Key_Space);
    // Stopped at once: no tick is left to make another spin.
    QVERIFY(!Control<QTimer>(Window(), "tmr")->isActive());
    const int64_t stoppedAt = Game().SpinCount;
    QTRY_COMPARE(Figure("lblBoules"), QString::number(stoppedAt));
    QCOMPARE(Game().SpinCount, stoppedAt);
}

void KeyboardTest::parametersSetByKeys() {
    QVERIFY(TabTo(Named("tb")));
    Press(Qt::Key_Right);
    QCOMPARE(Game().RiskLevel, 6);
    QVERIFY(TabTo(Named("udBase")));
    Press(Qt::Key_Up);
    QCOMPARE(Game().BaseStake, 2);
    QVERIFY(TabTo(Named("txtStopWin")));
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Focus(), QStringLiteral("300"));
    Press(Qt::Key_Return);
    QCOMPARE(Game().StopWin, 300);
    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Stop Win salvato")}));
    QCOMPARE(Settings->Value(2), 300);
    QCOMPARE(Settings->Value(4), 2);
    QCOMPARE(Settings->Value(6), 6);
}

void KeyboardTest::tabVisitsThePanelsInLayoutOrder() {
    QList<QWidget*> expected;
    for (const char* name :
         {"cmdImporta", "cmdRandom", "sb", "cmdSimula", "cmdStop", "txtEstratto", "cmdMan"})
        expected << Named(name);
    for (int number = 0; number <= 36; ++number)
        expected << KeypadButton(Window(), number);
    for (const char* name :
         {"lstEstratti", "lstTerzine", "cmdAnnulla", "chkFerma", "tb", "udBase", "udMaxPuntata",
          "txtStopWin", "cmdSW", "txtStoploss", "cmdSL", "Label19"})
        expected << Named(name);

    QVERIFY(TabTo(expected.first()));
    QCOMPARE(Names(TabChain()), Names(expected));
    // Shift+Tab walks the same chain backwards.
    Press(Qt::Key_Backtab);
    QCOMPARE(Focus(), expected.last());
}

void KeyboardTest::everyControlHasAName() {
    // Some spins, so that the lists hold rows and street cells show stakes.
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25});
    Window().PaintNow();
    QCOMPARE(UnnamedControls(Window()), QStringList());
    // The windows opened from the menu, too.
    QCOMPARE(UnnamedControls(Window().SideWindows().ShowGrafico()), QStringList());
    QCOMPARE(UnnamedControls(Window().SideWindows().ShowStudio()), QStringList());
}

void KeyboardTest::namesSayWhatOnlyColourAndPlaceShow_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    auto row = [](const char* control, const char* name) {
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(name);
    };
    row("SpeedButton1", "0 zero"); // green
    row("SpeedButton18", "17 nero");
    row("SpeedButton19", "18 rosso");
    row("SpeedButton11", "7 rosso"); // the keypad names of 7-12 are swapped
    row("SpeedButton8", "10 nero");
    row("lblT5", "Terzina 5");
    row("cmdSW", "Conferma Stopwin");
    row("cmdSL", "Conferma Stoploss");
    row("sb", "Velocità");
    row("tb", "Livello di rischio");
    row("udBase", "Puntata base");
    row("txtPuntataBase", "Puntata base");
    row("udMaxPuntata", "Max puntata tappero");
    row("txtEstratto", "Numero estratto");
    row("lstEstratti", "Numeri estratti");
}

void KeyboardTest::namesSayWhatOnlyColourAndPlaceShow() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QCOMPARE(SpokenName(Named(qPrintable(control))), name);
}

// A label's name hides its text from a screen reader, so the name must
// carry the figure, and follow it.
void KeyboardTest::figuresAreReadWithTheirCaptions() {
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25, 28});
    Window().PaintNow();
    QCOMPARE(SpokenName(Named("lblBoules")), QStringLiteral("Boules: 10"));
    QCOMPARE(SpokenName(Named("lblCassa")), QStringLiteral("Cassa: -9"));
    QCOMPARE(SpokenName(Named("lblMaxPuntata")), QStringLiteral("Max Puntata: 1"));
    QCOMPARE(SpokenName(Named("lblT2")), QStringLiteral("Terzina 2: 1"));
    QCOMPARE(SpokenName(Named("lblT1")), QStringLiteral("Terzina 1"));
}

void KeyboardTest::infoWindowByKeys() {
    TfrmInfo info;
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    auto* close = Control<QWidget>(info, "cmdClose");
    auto* text = Control<QWidget>(info, "Memo1");
    QCOMPARE(Focus(), close);
    Press(Qt::Key_Tab);
    QCOMPARE(Focus(), text);
    Press(Qt::Key_Tab);
    QCOMPARE(Focus(), close);
    QCOMPARE(UnnamedControls(info), QStringList());
    QCOMPARE(SpokenName(text), QStringLiteral("Informazioni"));
    Press(Qt::Key_Space);
    QVERIFY(!info.isVisible());
}

// The menu's mnemonic then the entry's, or the entry's shortcut.
void KeyboardTest::confrontoOpenedByKeys_data() {
    QTest::addColumn<bool>("throughTheMenu");
    QTest::newRow("Alt+M, C") << true;
    QTest::newRow("Ctrl+K") << false;
}

void KeyboardTest::confrontoOpenedByKeys() {
    QFETCH(bool, throughTheMenu);
    if (throughTheMenu) {
        Press(Qt::Key_M, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    } else {
        Press(Qt::Key_K, Qt::ControlModifier);
    }
    TfrmConfronto* confronto = Window().SideWindows().Confronto();
    QVERIFY(confronto);
    QVERIFY(QTest::qWaitForWindowActive(confronto));
    QCOMPARE(UnnamedControls(*confronto).join(","), QString());
}

// "Avvia" is the default button: Enter in any field starts the comparison.
void KeyboardTest::confrontoStartedByEnterInAnyField() {
    TfrmConfronto& confronto = Window().SideWindows().ShowConfronto();
    QVERIFY(QTest::qWaitForWindowActive(&confronto));
    // Near stop levels and no games: each comparison ends at once.
    Control<QLineEdit>(confronto, "txt_stop_win")->setText(QStringLiteral("30"));
    Control<QLineEdit>(confronto, "txt_stop_loss")->setText(QStringLiteral("100"));
    Control<QLineEdit>(confronto, "txtPartite")->setText(QStringLiteral("0"));
    Control<QLineEdit>(confronto, "txtBoules")->setText(QStringLiteral("3000"));
    Control<QLineEdit>(confronto, "txtSeme")->setText(QStringLiteral("5"));
    for (const char* field : {"txt_risk", "txtPartite", "txtBoules", "txtSeme"}) {
        auto* box = Control<QLineEdit>(confronto, field);
        box->setFocus();
        QCOMPARE(Focus(), box);
        auto* avvia = Control<QAbstractButton>(confronto, "cmdAvvia");
        Press(Qt::Key_Return);
        // Started: "Avvia" waits, whatever the threads did meanwhile, for the
        // window to hear of the end.
        QVERIFY2(!avvia->isEnabled(), field);
        AwaitSignalUntil(confronto, &TfrmConfronto::ComparisonEnded,
                         [avvia] { return avvia->isEnabled(); });
    }
}

// Tab runs through the fields as they stand, row by row, on to the results.
void KeyboardTest::confrontoTabFollowsTheFields() {
    TfrmConfronto& confronto = Window().SideWindows().ShowConfronto();
    QVERIFY(QTest::qWaitForWindowActive(&confronto));
    QList<QWidget*> expected;
    for (const char* name : {"txt_stop_win", "txt_stop_loss", "txt_base_stake", "txt_stake_cap",
                             "txt_risk", "txtPartite", "txtBoules", "txtSeme", "cmbMetodo",
                             "cmdAvvia", "cmbGrandezza", "tblCelle", "tblCella", "cmdSalvaReport"})
        expected << Control<QWidget>(confronto, name);
    // Buttons still disabled are skipped until there is something to do.
    expected.removeIf([](QWidget* widget) { return !widget->isEnabled(); });
    expected.first()->setFocus();
    QCOMPARE(Focus(), expected.first());
    QCOMPARE(Names(TabChain()).join(","), Names(expected).join(","));
}

// As in the compare window; each study is stopped at once.
void KeyboardTest::studioStartedByEnterInAnyField() {
    TfrmStudio& studio = Window().SideWindows().ShowStudio();
    QVERIFY(QTest::qWaitForWindowActive(&studio));
    Control<QLineEdit>(studio, "txtPartite")->setText(QStringLiteral("20"));
    Control<QLineEdit>(studio, "txtBoules")->setText(QStringLiteral("500"));
    auto* avvia = Control<QAbstractButton>(studio, "cmdAvvia");
    for (const char* field : {"txtPartite", "txtBoules", "txtSeme"}) {
        auto* box = Control<QLineEdit>(studio, field);
        box->setFocus();
        QCOMPARE(Focus(), box);
        Press(Qt::Key_Return);
        QVERIFY2(!avvia->isEnabled(), field);
        Control<QAbstractButton>(studio, "cmdFerma")->click();
        AwaitSignalUntil(studio, &TfrmStudio::StudyEnded, [avvia] { return avvia->isEnabled(); });
    }
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
