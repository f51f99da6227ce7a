// A game kept safe from a crash: a window that dies leaves its journal, and
// the next start offers the game back, exactly as it was shown.
#include "UiTestSupport.h"

#include "session/JournalFiles.h"
#include "ui/GameKeeper.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

using namespace terzine;
using namespace terzine::test;

// Runs the main window together with a TGameKeeper against a temporary state folder and checks two
// things: which journal files lie there, and which boxes the next start opens. Start builds the
// pair and Die takes it down without calling Finish, so a test plays a crash as Start, spins, Die,
// Start. Answers have to be queued before Start, because the offer to restore is put and answered
// inside that call. A TShown taken before the crash is compared with one taken after it.
class RecoveryTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aDeadWindowsGameIsRestoredAsItWasShown();
    void aDeclinedGameIsKeptAsideAndRestoresLater();
    void aNormalExitLeavesNoJournal();
    void twoWindowsKeepTwoJournals();
    void anUnwritableFolderIsSaidOnceAndPlayGoesOn();

  private:
    // The window and its keeper, as the program starts them.
    void Start(const std::optional<std::string>& restoreFile = std::nullopt);
    // The window dies: its journal stays, as after a kill.
    void Die();
    void PlaySomeSpins();
    struct TShown {
        std::vector<int32_t> Numbers;
        std::vector<int64_t> Fields;
        uint32_t Seed = 0;
    };
    TShown Shown();
    QStringList Files(const QString& pattern) const;

    // Stands in for the user's state folder. It has to outlive the keeper and the window, whose
    // journals lie inside it.
    std::unique_ptr<QTemporaryDir> State;
    // Built on a reference to the window, so it is dropped first both in Die and in cleanup.
    std::unique_ptr<TGameKeeper> Keeper;
};

void RecoveryTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    State = std::make_unique<QTemporaryDir>();
    // Set before a test builds its keeper. The folder is new for each test, so a journal left by
    // one test is not offered in the next.
    qputenv("XDG_STATE_HOME", State->path().toLocal8Bit());
}

void RecoveryTest::cleanup() {
    // Keeper first, folder last: destroying the QTemporaryDir deletes the folder with whatever
    // journals the test left in it.
    Keeper.reset();
    TearDown();
    State.reset();
}

void RecoveryTest::Start(const std::optional<std::string>& restoreFile) {
    WindowPtr = std::make_unique<TfrmMain>();
    // The keeper comes before show(), so its question about a leftover journal appears while the
    // main window is still hidden. A restoreFile names the journal to load and takes the place of
    // the question.
    Keeper = std::make_unique<TGameKeeper>(Window(), restoreFile);
    Window().show();
}

void RecoveryTest::Die() {
    // Finish is not called, and that is what separates a death from the exit in
    // aNormalExitLeavesNoJournal: destroying the keeper alone leaves the journal in place.
    Keeper.reset();
    CloseWindow();
}

// Leaves 45 spins: 5 clicked and 40 random make 45, cmdAnnulla takes one back to 44, and the 9
// makes 45 again. A restore therefore has to cope with clicked, drawn and cancelled spins alike.
void RecoveryTest::PlaySomeSpins() {
    ClickNumbers(Window(), {4, 17, 0, 36, 22});
    for (int i = 0; i < 40; ++i)
        Control<QAbstractButton>(Window(), "cmdRandom")->click();
    Control<QAbstractButton>(Window(), "cmdAnnulla")->click();
    ClickNumbers(Window(), {9});
}

RecoveryTest::TShown RecoveryTest::Shown() {
    TShown shown;
    // Oldest spin first, so two snapshots compare equal only if the order of the spins agrees too.
    for (size_t i = 0; i < Session().Spins().NumberCount(); ++i)
        shown.Numbers.push_back(Session().Spins().NumberInOrder(i));
    shown.Fields = PlayFields(Game());
    shown.Seed = Session().Generator().GetSeed();
    return shown;
}

QStringList RecoveryTest::Files(const QString& pattern) const {
    // A folder that does not exist gives an empty list, not an error.
    return QDir(State->path() + QStringLiteral("/terzine")).entryList({pattern}, QDir::Files);
}

void RecoveryTest::aDeadWindowsGameIsRestoredAsItWasShown() {
    Start();
    PlaySomeSpins();
    const TShown before = Shown();
    Die();
    // The random spins may have raised alerts of their own; without this they would count among
    // the boxes of the second start.
    Answerer->Forget();
    Answerer->Then(
        [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->defaultButton()->click(); });
    Start();
    QVERIFY(Answerer->AllAnswersUsed());
    const QList<TModalSeen> boxes = Answerer->Boxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().Text.contains(QStringLiteral("45 boules")));
    QVERIFY(!boxes.first().MainWindowShown);
    const TShown after = Shown();
    QCOMPARE(after.Numbers, before.Numbers);
    QCOMPARE(after.Fields, before.Fields);
    QCOMPARE(after.Seed, before.Seed);
    // The restored game goes on in this window's journal, the old one gone.
    QCOMPARE(Files(QStringLiteral("game-*.journal")).size(), 1);
    QCOMPARE(Files(QStringLiteral("kept-*.journal")).size(), 0);
}

void RecoveryTest::aDeclinedGameIsKeptAsideAndRestoresLater() {
    Start();
    PlaySomeSpins();
    const TShown before = Shown();
    Die();
    // The default button accepts the offer, as the test above shows, so declining means clicking a
    // button that is not the default.
    Answerer->Then([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        for (QAbstractButton* button : box->buttons())
            if (button != box->defaultButton()) button->click();
    });
    Start();
    QCOMPARE(Session().Spins().NumberCount(), size_t{0});
    // The declined journal is not deleted: it is found again under a kept- name, and that name is
    // what the last start is given.
    const QStringList kept = Files(QStringLiteral("kept-*.journal"));
    QCOMPARE(kept.size(), 1);
    Die();
    Answerer->Forget();
    Start((State->path() + QStringLiteral("/terzine/") + kept.first()).toStdString());
    QVERIFY(Answerer->Boxes().isEmpty()); // asked for by name: no question
    QCOMPARE(Shown().Numbers, before.Numbers);
    QCOMPARE(Shown().Fields, before.Fields);
}

void RecoveryTest::aNormalExitLeavesNoJournal() {
    Start();
    PlaySomeSpins();
    // Proves that a journal exists while the game is on; otherwise the empty folder checked below
    // would prove nothing.
    QCOMPARE(Files(QStringLiteral("*")).size(), 1);
    Keeper->Finish();
    Die();
    QCOMPARE(Files(QStringLiteral("*")), QStringList());
    Answerer->Forget();
    Start();
    QVERIFY(Answerer->Boxes().isEmpty());
}

void RecoveryTest::twoWindowsKeepTwoJournals() {
    Start();
    TfrmMain other;
    // Declared after its window, so it is destroyed before it, the same order as in Die.
    TGameKeeper otherKeeper(other, std::nullopt);
    ClickNumbers(Window(), {1, 2});
    ClickNumbers(other, {3});
    QCOMPARE(Files(QStringLiteral("game-*.journal")).size(), 2);
    // Finish removes this keeper's own journal and leaves that of the first window, which is still
    // playing.
    otherKeeper.Finish();
    QCOMPARE(Files(QStringLiteral("game-*.journal")).size(), 1);
}

void RecoveryTest::anUnwritableFolderIsSaidOnceAndPlayGoesOn() {
    // A regular file in the folder's place stops even root, whom folder permissions would not hold
    // back.
    WriteBytes(State->path() + QStringLiteral("/terzine"), "a file where the folder should be");
    // Other boxes (an attack's alert) depend on the spins the clock's seed draws.
    const auto unprotectedBoxes = [this] {
        return Answerer->Texts()
            .filter(QRegularExpression(QStringLiteral("^La partita non è protetta")))
            .size();
    };
    Start();
    PlaySomeSpins();
    // The message may arrive only once the event loop runs, hence the wait. The 45 spins checked
    // next show that play was not held up.
    QTRY_COMPARE(unprotectedBoxes(), 1);
    QCOMPARE(Session().Spins().NumberCount(), size_t{45});
    // One more spin after the message was given; it must not bring a second one.
    ClickNumbers(Window(), {5});
    // A box that spin brought would be posted before this mark, and open,
    // to be answered, by the time the mark is taken.
    bool marked = false;
    QTimer::singleShot(0, &Window(), [&] { marked = true; });
    QTRY_VERIFY(marked && !QApplication::activeModalWidget());
    QCOMPARE(unprotectedBoxes(), 1);
}

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
