// A study kept safe from a crash: a study window that dies with its study
// half played leaves a checkpoint beside the game's journal, and the next
// start brings the study back to go on to the figures of one never stopped.
#include "UiTestSupport.h"

#include "job/StudyJob.h"
#include "support/Files.h"
#include "ui/GameKeeper.h"
#include "ui/SideWindows.h"
#include "ui/StudyCheckpoint.h"
#include "ui/WindowStudy.h"
#include "ui/fmStudio.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace terzine;
using namespace terzine::test;

namespace {

constexpr int kHangGuardMs = 60000;

void ClickOther(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    for (QAbstractButton* button : box->buttons())
        if (button != box->defaultButton()) button->click();
}

} // namespace

class StudyRecoveryTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aKilledStudyComesBackAndEndsAsOneNeverStopped();
    void aDeclinedStudyIsDiscardedAndItsSettingsShown();
    void aDamagedCheckpointIsDiscardedWithAMessage();
    void fermaAFinishedStudyAndANormalExitLeaveNoCheckpoint();
    void anUnwritableStateFolderIsSaidOnceAndTheStudyPlaysOn();
    void anotherProgramsStudyIsNeitherOfferedNorOverwritten();
    void aCleanExitLeavesTheStateFolderAsItFoundIt_data();
    void aCleanExitLeavesTheStateFolderAsItFoundIt();

  private:
    // The window and its keeper, as the program starts them.
    void Start();
    // The window dies: its journal and its study's checkpoint stay, as
    // after a kill.
    void Die();
    TfrmStudio& OpenStudio() { return Window().SideWindows().ShowStudio(); }
    // A study of 600 games in the study window, killed once `killedAfter`
    // games are played (0: never).
    void PlayStudy(uint64_t killedAfter, uint64_t games = 600);
    bool WaitForTheEnd();
    bool CheckpointLeft() const {
        return QFile::exists(CheckpointPath()) ||
               QFile::exists(CheckpointPath() + QStringLiteral(".rows"));
    }
    QString CheckpointPath() const { return QString::fromStdString(StudyCheckpointPath()); }
    // A study killed half-way, and the window dead with it.
    void KillAStudyHalfWay();

    std::unique_ptr<QTemporaryDir> State;
    std::unique_ptr<QTemporaryDir> Files;
    std::unique_ptr<TGameKeeper> Keeper;
};

void StudyRecoveryTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    State = std::make_unique<QTemporaryDir>();
    Files = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", State->path().toLocal8Bit());
}

void StudyRecoveryTest::cleanup() {
    Keeper.reset();
    TearDown();
    State.reset();
    Files.reset();
}

void StudyRecoveryTest::Start() {
    WindowPtr = std::make_unique<TfrmMain>();
    Keeper = std::make_unique<TGameKeeper>(Window(), std::nullopt);
    Window().show();
}

void StudyRecoveryTest::Die() {
    Keeper.reset();
    CloseWindow();
}

void StudyRecoveryTest::PlayStudy(uint64_t killedAfter, uint64_t games) {
    TfrmStudio& studio = OpenStudio();
    studio.SetCheckpointForTests(50, killedAfter);
    Control<QLineEdit>(studio, "txtPartite")->setText(QString::number(games));
    Control<QLineEdit>(studio, "txtBoules")->setText(QStringLiteral("5000"));
    Control<QLineEdit>(studio, "txtSeme")->setText(QStringLiteral("4242"));
    Control<QComboBox>(studio, "cmbMetodo")->setCurrentIndex(1);
    Control<QAbstractButton>(studio, "cmdAvvia")->click();
}

bool StudyRecoveryTest::WaitForTheEnd() {
    return RunEventLoopUntil(
        [this] {
            const TfrmStudio* studio = Window().SideWindows().Studio();
            return studio && studio->Study() && studio->Study()->Finished() &&
                   Control<QAbstractButton>(*studio, "cmdAvvia")->isEnabled();
        },
        kHangGuardMs);
}

void StudyRecoveryTest::KillAStudyHalfWay() {
    Start();
    ClickNumbers(Window(), {4, 17, 22});
    PlayStudy(280);
    QVERIFY(WaitForTheEnd());
    QVERIFY(QFile::exists(CheckpointPath()));
    Die();
    Answerer->Forget();
}

void StudyRecoveryTest::aKilledStudyComesBackAndEndsAsOneNeverStopped() {
    KillAStudyHalfWay();
    Answerer->Then(ClickDefault); // the game
    Answerer->Then(ClickDefault); // the study
    Start();
    // The study's offer is posted for the window's first turn once it shows.
    QCoreApplication::sendPostedEvents();
    QVERIFY(Answerer->AllAnswersUsed());
    QVERIFY(WaitForTheEnd());
    const QList<TModalSeen> boxes = Answerer->Boxes();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes.last().Text.contains(QStringLiteral("di 600 partite")));
    const TfrmStudio& studio = *Window().SideWindows().Studio();
    QVERIFY(studio.isVisible());
    QCOMPARE(Control<QLineEdit>(studio, "txtSeme")->text(), QStringLiteral("4242"));
    QCOMPARE(Control<QComboBox>(studio, "cmbMetodo")->currentIndex(), 1);
    const TWindowStudy& goneOn = *studio.Study();
    QVERIFY(!goneOn.Outcome().Interrupted);
    // Gone on from the last save before the kill, not from the start.
    const std::optional<uint64_t> resumedFrom = goneOn.Cell().Summary.ResumedFromGames;
    QVERIFY(resumedFrom && *resumedFrom >= 200 && *resumedFrom <= 280);
    QVERIFY(!CheckpointLeft());

    CompareWithNeverStopped(goneOn, Files->path());
}

void StudyRecoveryTest::aDeclinedStudyIsDiscardedAndItsSettingsShown() {
    KillAStudyHalfWay();
    Answerer->Then(ClickDefault);
    Answerer->Then(ClickOther);
    Start();
    // The study's offer is posted for the window's first turn once it shows.
    QCoreApplication::sendPostedEvents();
    QVERIFY(Answerer->AllAnswersUsed());
    QVERIFY(!CheckpointLeft());
    const TfrmStudio* studio = Window().SideWindows().Studio();
    QVERIFY(studio && studio->isVisible());
    QVERIFY(!studio->Study());
    QCOMPARE(Control<QLineEdit>(*studio, "txtPartite")->text(), QStringLiteral("600"));
    QCOMPARE(Control<QLineEdit>(*studio, "txtSeme")->text(), QStringLiteral("4242"));
}

void StudyRecoveryTest::aDamagedCheckpointIsDiscardedWithAMessage() {
    KillAStudyHalfWay();
    QByteArray damaged = ReadBytes(CheckpointPath());
    damaged[damaged.indexOf("\"games\":") + 8] ^= 1;
    WriteBytes(CheckpointPath(), damaged);
    Answerer->Then(ClickDefault);
    Start();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Answerer->Boxes().size(), 2);
    QVERIFY(Answerer->Boxes().last().Text.startsWith(
        QStringLiteral("Lo studio interrotto non si può riprendere")));
    QVERIFY(!CheckpointLeft());
    QVERIFY(!Window().SideWindows().Studio());
}

void StudyRecoveryTest::fermaAFinishedStudyAndANormalExitLeaveNoCheckpoint() {
    Start();
    PlayStudy(0);
    QVERIFY(WaitForTheEnd());
    QVERIFY(!CheckpointLeft());

    PlayStudy(0, 100000000);
    QVERIFY(RunEventLoopUntil([this] { return QFile::exists(CheckpointPath()); }, kHangGuardMs));
    Control<QAbstractButton>(OpenStudio(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
    QVERIFY(OpenStudio().Study()->Outcome().Interrupted);
    QVERIFY(!CheckpointLeft());

    PlayStudy(0, 100000000);
    QVERIFY(RunEventLoopUntil([this] { return QFile::exists(CheckpointPath()); }, kHangGuardMs));
    Keeper->Finish();
    Die();
    QVERIFY(!CheckpointLeft());
}

void StudyRecoveryTest::anUnwritableStateFolderIsSaidOnceAndTheStudyPlaysOn() {
    WriteBytes(State->path() + QStringLiteral("/terzine"), "a file where the folder should be");
    const auto unprotectedStudyBoxes = [this] {
        return Answerer->Texts()
            .filter(QRegularExpression(QStringLiteral("^Lo studio non è protetto")))
            .size();
    };
    Start();
    PlayStudy(0);
    QVERIFY(WaitForTheEnd());
    QTRY_COMPARE(unprotectedStudyBoxes(), 1);
    QVERIFY(!OpenStudio().Study()->Outcome().Interrupted);
    PlayStudy(0, 10);
    QVERIFY(WaitForTheEnd());
    QTRY_COMPARE(unprotectedStudyBoxes(), 2);
}

// Two programs side by side: the one holding the checkpoint's lock keeps
// it; the other neither offers it back nor writes over it, and says that its
// own study is not protected.
void StudyRecoveryTest::anotherProgramsStudyIsNeitherOfferedNorOverwritten() {
    KillAStudyHalfWay();
    const QByteArray kept = ReadBytes(CheckpointPath());
    TStudyCheckpointLock otherProgram;
    QVERIFY(otherProgram.Take());
    Answerer->Then(ClickDefault); // the game
    Start();
    // The study's offer would be posted for the window's first turn.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Answerer->Boxes().size(), 1);
    QVERIFY(!Window().SideWindows().Studio());

    PlayStudy(0, 100);
    QVERIFY(WaitForTheEnd());
    QTRY_VERIFY(Answerer->Texts().last().contains(QStringLiteral("Un altro programma aperto")));
    QCOMPARE(ReadBytes(CheckpointPath()), kept);
}

void StudyRecoveryTest::aCleanExitLeavesTheStateFolderAsItFoundIt_data() {
    QTest::addColumn<int>("games");
    QTest::addColumn<bool>("stopped");
    // 0 games: the study window is never opened.
    QTest::newRow("no study") << 0 << false;
    QTest::newRow("a study played out") << 100 << false;
    QTest::newRow("a study stopped") << 100000000 << true;
}

void StudyRecoveryTest::aCleanExitLeavesTheStateFolderAsItFoundIt() {
    QFETCH(int, games);
    QFETCH(bool, stopped);
    // As on any machine the program ran on before: the game's journal has
    // its folder.
    Start();
    Keeper->Finish();
    Die();
    const std::string state = State->path().toStdString();
    const std::string before = FolderSnapshot(state);
    Start();
    if (games > 0) {
        PlayStudy(0, static_cast<uint64_t>(games));
        if (stopped) {
            QVERIFY(RunEventLoopUntil([this] { return QFile::exists(CheckpointPath()); },
                                      kHangGuardMs));
            Control<QAbstractButton>(OpenStudio(), "cmdFerma")->click();
        }
        QVERIFY(WaitForTheEnd());
    }
    Keeper->Finish();
    Die();
    // As text, so that a failure shows what was left.
    QCOMPARE(QString::fromStdString(FolderSnapshot(state)), QString::fromStdString(before));
}

QTEST_MAIN(StudyRecoveryTest)
#include "StudyRecoveryTest.moc"
