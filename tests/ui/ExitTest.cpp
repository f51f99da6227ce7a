// "Exit" ends the program whatever its side windows are doing: this
// executable runs itself again as the program, opens them, starts their
// work, and leaves by the menu or the main window's close button; the
// process must end by itself with status 0, leaving the state folder as the
// game found it.
#include "UiTestSupport.h"

#include "support/Files.h"
#include "ui/GameKeeper.h"
#include "ui/SideWindows.h"
#include "ui/fmConfronto.h"
#include "ui/fmStudio.h"

#include <QAction>
#include <QProcess>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// Set for the copy of this executable that plays the program, to what it
// opens and how it leaves.
constexpr char kProgramVariable[] = "TERZINE_EXIT_TEST_PROGRAM";

// Games no machine plays out before the exit.
const QString kEndlessGames = QStringLiteral("100000000");

void StartStudy(TfrmStudio& studio) {
    Control<QLineEdit>(studio, "txtPartite")->setText(kEndlessGames);
    Control<QAbstractButton>(studio, "cmdAvvia")->click();
}

void StartComparison(TfrmConfronto& confronto) {
    Control<QLineEdit>(confronto, "txt_risk")->setText(QStringLiteral("1..10"));
    Control<QLineEdit>(confronto, "txtPartite")->setText(kEndlessGames);
    Control<QAbstractButton>(confronto, "cmdAvvia")->click();
}

// The program as it starts, with what the scenario opens, left as a user
// leaves it; its status is the event loop's, as the program's own.
int PlayAndLeave(const QByteArray& scenario) {
    TModalAnswerer answerer;
    TfrmMain window;
    TGameKeeper keeper(window, std::nullopt);
    window.show();
    ClickNumbers(window, {4, 17, 22});
    TSideWindows& side = window.SideWindows();
    if (scenario.contains("grafico")) side.ShowGrafico();
    if (scenario.contains("studio")) side.ShowStudio();
    if (scenario.contains("confronto")) side.ShowConfronto();
    if (scenario.contains("study")) StartStudy(side.ShowStudio());
    if (scenario.contains("comparison")) StartComparison(side.ShowConfronto());
    QTimer::singleShot(0, &window, [&window, scenario] {
        if (scenario.contains("menu"))
            Control<QAction>(window, "Exit1")->trigger();
        else
            window.close();
    });
    const int status = QApplication::exec();
    keeper.Finish();
    return status;
}

} // namespace

class ExitTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Prepare(); }
    void cleanup() { TearDown(); }
    void theProgramEndsWithItsMainWindow_data();
    void theProgramEndsWithItsMainWindow();
};

void ExitTest::theProgramEndsWithItsMainWindow_data() {
    QTest::addColumn<QByteArray>("scenario");
    QTest::newRow("no side window, menu") << QByteArray("menu");
    QTest::newRow("Grafico, menu") << QByteArray("grafico menu");
    QTest::newRow("Grafico, close button") << QByteArray("grafico");
    QTest::newRow("Studio, close button") << QByteArray("studio");
    QTest::newRow("Confronto, menu") << QByteArray("confronto menu");
    QTest::newRow("all three, close button") << QByteArray("grafico studio confronto");
    QTest::newRow("a study under way, menu") << QByteArray("study menu");
    QTest::newRow("a comparison under way, close button") << QByteArray("comparison");
    QTest::newRow("both under way with Grafico, menu")
        << QByteArray("grafico study comparison menu");
}

void ExitTest::theProgramEndsWithItsMainWindow() {
    QFETCH(QByteArray, scenario);
    QTemporaryDir state;
    const std::string before = FolderSnapshot(state.path().toStdString());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProgramVariable), QString::fromLatin1(scenario));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted());
    // No limit of its own: a program left running is the fault, and ctest's
    // timeout ends the wait.
    QVERIFY(program.waitForFinished(-1));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The game's journal leaves its folder, which any start makes, and
    // nothing in it.
    QDir(state.path()).rmdir(QStringLiteral("terzine"));
    QCOMPARE(QString::fromStdString(FolderSnapshot(state.path().toStdString())),
             QString::fromStdString(before));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QByteArray scenario = qgetenv(kProgramVariable);
    if (!scenario.isEmpty()) return PlayAndLeave(scenario);
    ExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExitTest.moc"
