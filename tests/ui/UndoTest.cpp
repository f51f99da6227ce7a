// "Annulla": the game exactly as it stood before the newest listed spin,
// after any mix of spins, an import and a settings change.
#include "UiTestSupport.h"

#include "ui/SpinListView.h"

#include <QTest>

#include <utility>
#include <vector>

using namespace terzine;
using namespace terzine::test;

// Each test plays through the real controls, then presses "Annulla" and compares the game with
// what was noted before the spins. Notes are kept as a stack, so undoing from the newest spin back
// pops them in step.
class UndoTest : public QObject, private TWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void undoWithEmptyNumberListDoesNothing();
    void undoRestoresEveryEarlierGameOfAMixedGame();
    void undoOfTheWorkedExampleKeepsTheBalanceAsPlayed();

private:
    void Undo() { Control<QAbstractButton>(Window(), "cmdAnnulla")->click(); }
    // Runs one command and, when it listed a spin, notes the game as it stood before.
    void Play(const std::function<void()>& command);
    // The street count is kept beside the fields because PlayFields does not cover the length of
    // the lists.
    struct TBefore {
        std::vector<int64_t> Fields;
        size_t Streets;
    };
    // Newest last, one entry for each listed spin. It must be cleared whenever a command empties
    // the number list, or the two fall out of step.
    std::vector<TBefore> Played;
};

void UndoTest::init() {
    Prepare();
    // Written before the window opens, so that it starts on these values: base stake 1, stops at
    // 40 and 100.
    Settings->WriteValues(40, 100, 1, 64, 7);
    OpenWindow();
    Played.clear();
}

void UndoTest::cleanup() {
    TearDown();
}

void UndoTest::Play(const std::function<void()>& command) {
    const TBefore before{PlayFields(Game()), Session().Spins().StreetCount()};
    const size_t lines = Session().Spins().NumberCount();
    command();
    // A command that lists no spin, such as a random click that only meets the end of the file,
    // leaves the count as it was and is not noted; from 3 lines to 4 it is.
    if (Session().Spins().NumberCount() == lines + 1) Played.push_back(before);
}

void UndoTest::undoWithEmptyNumberListDoesNothing() {
    const std::vector<int64_t> fresh = PlayFields(Game());
    Undo();
    QCOMPARE(PlayFields(Game()), fresh);

    ClickNumbers(Window(), {4, 17});
    // The reset empties the number list but keeps the two streets, so the undo after it must leave
    // both streets and game alone.
    Control<QAction>(Window(), "Azzera1")->trigger();
    const std::vector<int64_t> reset = PlayFields(Game());
    Undo();
    QCOMPARE(PlayFields(Game()), reset);
    QCOMPARE(Session().Spins().StreetCount(), size_t(2));
    QVERIFY(Answerer->Boxes().isEmpty());
}

// Stop levels close enough that the game meets them, and the pause on
// attacks left ticked: the undo must open none of the messages that the
// spins showed.
void UndoTest::undoRestoresEveryEarlierGameOfAMixedGame() {
    QTemporaryDir files;
    const QString path = files.path() + QStringLiteral("/spins.txt");
    // Six numbers, one of them a zero, which belongs to no street.
    WriteBytes(path, "3\r\n14\r\n27\r\n0\r\n36\r\n35\r\n");
    auto* random = Control<QAbstractButton>(Window(), "cmdRandom");

    for (int i = 0; i < 30; ++i) Play([&] { random->click(); });
    // The first ten numbers fall in streets 1 to 10, one each; 5 and 8 then repeat streets 2 and
    // 3, and 0 hits none.
    for (int number : {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 5, 8, 0})
        Play([&] { KeypadButton(Window(), number)->click(); });
    // Raises the base stake from 1 to 2 in mid-game; the end of the test checks that no undo takes
    // it back.
    QTest::keyClick(Control<QWidget>(Window(), "udBase"), Qt::Key_Up);
    QCOMPARE(Game().BaseStake, 2);

    // Queued before the click, because the file dialog opens during it and has to find its answer
    // waiting.
    Answerer->ThenChooseFile(path);
    Control<QAbstractButton>(Window(), "cmdImporta")->click();
    Played.clear(); // the import emptied the number list
    // Five clicks for six numbers, so the end of the file is left to the random clicks after the
    // reset.
    for (int i = 0; i < 5; ++i) Play([&] { random->click(); });
    for (int number : {2, 9, 33}) Play([&] { KeypadButton(Window(), number)->click(); });
    Control<QAction>(Window(), "Azzera1")->trigger();
    Played.clear();
    // The floor of the undo: taking back every later spin must lead exactly here, and no further.
    const std::vector<int64_t> afterReset = PlayFields(Game());
    for (int number : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30})
        Play([&] { KeypadButton(Window(), number)->click(); });
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    for (int i = 0; i < 30; ++i) Play([&] { random->click(); });
    // Shows that the notes match the list before the loop relies on it. Of the 50 clicks since the
    // reset, some may have listed nothing, hence at least 45.
    QCOMPARE(Played.size(), Session().Spins().NumberCount());
    QVERIFY(Played.size() >= 45);

    // Seen counts file dialogs as well, so no modal window of any kind may open during the undos.
    const qsizetype boxesBefore = Answerer->Seen().size();
    while (!Played.empty()) {
        const size_t lines = Session().Spins().NumberCount();
        Undo();
        QCOMPARE(PlayFields(Game()), Played.back().Fields);
        QCOMPARE(Session().Spins().StreetCount(), Played.back().Streets);
        QCOMPARE(Session().Spins().NumberCount(), lines - 1);
        Played.pop_back();
    }
    QCOMPARE(PlayFields(Game()), afterReset);
    // One more undo on the emptied list must not reach back past the reset.
    Undo();
    QCOMPARE(PlayFields(Game()), afterReset);
    QCOMPARE(Answerer->Seen().size(), boxesBefore);
    // Settings and the spin source are not rewound: the file, read to its
    // end by the last random clicks, stays closed.
    QCOMPARE(Game().BaseStake, 2);
    QCOMPARE(Settings->Value(4), 2);
    QVERIFY(!Session().IsReadingSpinFile());
    QVERIFY(Answerer->Texts().contains(QStringLiteral("Fine Estrazione")));
}

void UndoTest::undoOfTheWorkedExampleKeepsTheBalanceAsPlayed() {
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    // Ten numbers from ten different streets, then 5, which repeats street 2 and moves the balance
    // from -9 to -6.
    ClickNumbers(Window(), {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 5});
    QCOMPARE(Game().Balance, -6);

    Undo();

    QCOMPARE(Game().SpinCount, 10);
    // Back to the figure before the eleventh spin, with the recovery state that went with it.
    QCOMPARE(Game().Balance, -9);
    QVERIFY(Game().InRecovery);
    QCOMPARE(Game().RecoveryBalance, -9);
    QCOMPARE(Game().Stake, 1);
    const auto* numbers = Control<TSpinListView>(Window(), "lstEstratti");
    const auto* streets = Control<TSpinListView>(Window(), "lstTerzine");
    QCOMPARE(numbers->RowCount(), size_t(10));
    // Row 0 is the newest spin: 28, whose street is (28 + 2) / 3 = 10.
    QCOMPARE(numbers->RowText(0), QString(15, QLatin1Char(' ')) + QStringLiteral("28"));
    QCOMPARE(streets->RowCount(), size_t(10));
    QCOMPARE(streets->RowText(0), QStringLiteral("  10"));
    // Waits while the event loop lets the label catch up; the labels after it are read just once.
    QTRY_COMPARE(Control<QLabel>(Window(), "lblCassa")->text(), QStringLiteral("-9"));
    QCOMPARE(Control<QLabel>(Window(), "lblBoules")->text(), QStringLiteral("10"));
    QCOMPARE(Control<QLabel>(Window(), "lblT1")->text(), QString());
    QCOMPARE(Control<QLabel>(Window(), "lblT10")->text(), QStringLiteral("1"));
    QVERIFY(Answerer->Boxes().isEmpty());
}

// Supplies a main with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
