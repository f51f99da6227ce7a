// A study window killed for real: this executable runs itself again as the
// program, plays a study in its study window and is sent SIGKILL half-way;
// the next start goes on from the checkpoint it left to the figures of a
// study never stopped.
#include "UiTestSupport.h"

#include "job/StudyJob.h"
#include "runfiles/Checkpoint.h"
#include "ui/GameKeeper.h"
#include "ui/SideWindows.h"
#include "ui/StudyCheckpoint.h"
#include "ui/WindowStudy.h"
#include "ui/fmStudio.h"

#include <QProcess>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace terzine;
using namespace terzine::test;

namespace {

constexpr int kHangGuardMs = 60000;
constexpr uint64_t kGames = 1200;
constexpr uint64_t kCheckpointEveryGames = 50;
// The study plays no further than half its games: the kill finds it still
// playing however many threads play it and however little time the test
// gets beside them.
constexpr uint64_t kHeldAfterGames = kGames / 2;
// Set for the copy of this executable that plays the program to be killed.
constexpr char kProgramVariable[] = "TERZINE_STUDY_KILL_TEST_PROGRAM";
constexpr char kPlayingLine[] = "playing\n";

uint64_t GamesKept() {
    try {
        const std::optional<TKeptStudy> kept = ReadKeptStudy(StudyCheckpointPath());
        return kept ? kept->State.Games() : 0;
    } catch (const std::exception&) {
        return 0; // caught while being written: asked again on the next turn
    }
}

// The program to be killed: the window and its keeper as the program starts
// them, a few numbers played so that there is a game to restore, and a
// study that tells the test on its standard output once its checkpoint keeps
// games, then plays on until killed.
int PlayUntilKilled() {
    TModalAnswerer answerer;
    TfrmMain window;
    TGameKeeper keeper(window, std::nullopt);
    window.show();
    ClickNumbers(window, {4, 17, 22});
    TfrmStudio& studio = window.SideWindows().ShowStudio();
    studio.SetCheckpointForTests(kCheckpointEveryGames, 0, kHeldAfterGames);
    Control<QLineEdit>(studio, "txtPartite")->setText(QString::number(kGames));
    Control<QLineEdit>(studio, "txtBoules")->setText(QStringLiteral("5000"));
    Control<QLineEdit>(studio, "txtSeme")->setText(QStringLiteral("4242"));
    Control<QComboBox>(studio, "cmbMetodo")->setCurrentIndex(1);
    Control<QAbstractButton>(studio, "cmdAvvia")->click();
    if (!RunEventLoopUntil([] { return GamesKept() > 0; }, kHangGuardMs)) return 1;
    std::fputs(kPlayingLine, stdout);
    std::fflush(stdout);
    RunEventLoopUntil([] { return false; }, kHangGuardMs);
    return 1; // never killed
}

} // namespace

class StudyKillTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aStudyKilledHalfPlayedComesBackAndEndsAsOneNeverStopped();

  private:
    // Runs the program to be killed and kills it once its study is kept.
    void KillAProgramHalfWay();

    std::unique_ptr<QTemporaryDir> State;
    std::unique_ptr<QTemporaryDir> Files;
    std::unique_ptr<TGameKeeper> Keeper;
};

void StudyKillTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    State = std::make_unique<QTemporaryDir>();
    Files = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", State->path().toLocal8Bit());
}

void StudyKillTest::cleanup() {
    Keeper.reset();
    TearDown();
    State.reset();
    Files.reset();
}

void StudyKillTest::KillAProgramHalfWay() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProgramVariable), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted());
    QByteArray told;
    while (!told.contains('\n') && program.waitForReadyRead(kHangGuardMs))
        told += program.readAll();
    QCOMPARE(told, QByteArray(kPlayingLine));
    program.kill();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(QString::fromStdString(StudyCheckpointPath())));
}

void StudyKillTest::aStudyKilledHalfPlayedComesBackAndEndsAsOneNeverStopped() {
    KillAProgramHalfWay();
    if (QTest::currentTestFailed()) return;
    Answerer->Then(ClickDefault); // the game
    Answerer->Then(ClickDefault); // the study
    WindowPtr = std::make_unique<TfrmMain>();
    Keeper = std::make_unique<TGameKeeper>(Window(), std::nullopt);
    Window().show();
    // The study's offer is posted for the window's first turn once it shows.
    QCoreApplication::sendPostedEvents();
    QVERIFY(Answerer->AllAnswersUsed());
    QCOMPARE(Answerer->Boxes().size(), 2);
    QVERIFY(Answerer->Boxes().last().Text.contains(
        QStringLiteral("di %1 partite").arg(QLocale().toString(static_cast<qulonglong>(kGames)))));
    const TfrmStudio& studio = *Window().SideWindows().Studio();
    QVERIFY(RunEventLoopUntil(
        [&studio] {
            return studio.Study() && studio.Study()->Finished() &&
                   Control<QAbstractButton>(studio, "cmdAvvia")->isEnabled();
        },
        kHangGuardMs));
    QCOMPARE(Control<QLineEdit>(studio, "txtSeme")->text(), QStringLiteral("4242"));
    const TWindowStudy& goneOn = *studio.Study();
    QVERIFY(!goneOn.Outcome().Interrupted);
    const std::optional<uint64_t> resumedFrom = goneOn.Cell().Summary.ResumedFromGames;
    QVERIFY(resumedFrom && *resumedFrom > 0 && *resumedFrom < kGames);
    CompareWithNeverStopped(goneOn, Files->path());
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kProgramVariable)) return PlayUntilKilled();
    StudyKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyKillTest.moc"
