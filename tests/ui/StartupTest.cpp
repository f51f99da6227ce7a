// Start-up of the window: the first start with its information window and
// settings file, a later start, and settings that the controls cannot show.
#include "UiTestSupport.h"

#include "ui/AppIdentity.h"

#include <QAbstractSlider>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

// Builds a window on a prepared settings folder and checks the game, the controls, the file and
// the boxes that came up on the way. There is no shared fixture: each test that opens a window
// makes its own folder, answerer and window, in that order. The folder must be ready because the
// window takes its settings from it, and the answerer because boxes can open before show() is
// called. A recorded box with MainWindowShown false came up in that early stretch.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsInfoBeforeWindowThenWritesFile();
    void laterStartTakesFileValuesWithoutInfo();
    void unwritableSettingsFolderReportsAndStartsAnyway();
    void storedValuesOutsideControlRanges();
    void stopLevelsMetAtStartEndTheGameBeforeWindowShows();
    void desktopEntryNameAndBuiltInIcon();
};

void StartupTest::firstStartShowsInfoBeforeWindowThenWritesFile() {
    TSettingsFolder settings(TSettingsFolder::TStart::First);
    TModalAnswerer answerer;
    // Starts as true so that the check below fails if the information window never opens and the
    // answer never runs.
    bool fileExistedDuringInfo = true;
    // Looks for the file while the information window is still open, then closes it so that
    // start-up can go on.
    answerer.Then([&](QWidget* modal) {
        fileExistedDuringInfo = settings.FileExists();
        Control<QAbstractButton>(*modal, "cmdClose")->click();
    });

    TfrmMain window;
    window.show();

    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].Kind, QStringLiteral("terzine::TfrmInfo"));
    QVERIFY(!answerer.Seen()[0].MainWindowShown);
    QVERIFY(!fileExistedDuringInfo);
    // Compared byte for byte, line ends included. With two bytes for each line end, the six lines
    // make 15 + 15 + 18 + 18 + 18 + 21 = 105.
    const QByteArray expected = "REVISIONE = 1\r\nSTOP WIN = 50\r\nSTOP LOSS = 1000\r\nPUNTATA BASE = 1\r\n"
                                "MAX PUNTATA = 64\r\nLIVELLO RISCHIO = 5\r\n";
    QCOMPARE(expected.size(), 105);
    QCOMPARE(settings.Read(), expected);
    const TGame& game = window.Session().Game();
    QCOMPARE(game.StopWin, 50);
    QCOMPARE(game.StopLoss, 1000);
    QCOMPARE(game.BaseStake, 1);
    QCOMPARE(game.StakeCap, 64);
    QCOMPARE(game.RiskLevel, 5);
    // Not stored in the file: a new game begins at the base stake.
    QCOMPARE(game.Stake, 1);
    QCOMPARE(game.StreetsToPlay, 9);
}

void StartupTest::laterStartTakesFileValuesWithoutInfo() {
    TSettingsFolder settings;
    // The order is stop win, stop loss, base stake, highest stake, risk level. All five differ
    // from the defaults, so neither a default nor a swapped value can pass unnoticed.
    settings.WriteValues(70, 300, 4, 40, 8);
    const QByteArray before = settings.Read();
    TModalAnswerer answerer;

    TfrmMain window;
    window.show();

    QVERIFY(answerer.Seen().isEmpty());
    // A start that only reads must leave the file as it was, byte for byte.
    QCOMPARE(settings.Read(), before);
    const TGame& game = window.Session().Game();
    QCOMPARE(game.StopWin, 70);
    QCOMPARE(game.StopLoss, 300);
    QCOMPARE(game.Stake, 4);
    QCOMPARE(Control<QLineEdit>(window, "txtStopWin")->text(), QStringLiteral("70"));
    QCOMPARE(Control<QLineEdit>(window, "txtStoploss")->text(), QStringLiteral("300"));
    QCOMPARE(Control<QSpinBox>(window, "udBase")->value(), 4);
    QCOMPARE(Control<QSpinBox>(window, "udMaxPuntata")->value(), 40);
    QCOMPARE(Control<QAbstractSlider>(window, "tb")->value(), 8);
    QVERIFY(Control<QCheckBox>(window, "chkFerma")->isChecked());
    QVERIFY(!window.Session().IsReadingSpinFile());
    QCOMPARE(Control<QLabel>(window, "lblBoules")->text(), QStringLiteral("0"));
    for (int street = 1; street <= 12; ++street)
        QVERIFY(Control<QLabel>(window, qPrintable(QStringLiteral("lblT%1").arg(street)))->text().isEmpty());
}

// A settings folder below a regular file can be created by nobody, not
// even by root.
void StartupTest::unwritableSettingsFolderReportsAndStartsAnyway() {
    TSettingsFolder settings(TSettingsFolder::TStart::First);
    WriteBytes(settings.Folder() + QStringLiteral("/plain-file"), "x");
    const QString folder = settings.Folder() + QStringLiteral("/plain-file/config");
    // Set before the windows are built, so they look for their settings below the regular file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));

    // Nothing could be saved the first time, so the second start is a first start again and must
    // show the same two boxes.
    for (int start = 1; start <= 2; ++start) {
        // New in each round, so the boxes are counted for one start at a time.
        TModalAnswerer answerer;
        TfrmMain window;
        window.show();

        QCOMPARE(answerer.Seen().size(), 2);
        QCOMPARE(answerer.Seen()[0].Kind, QStringLiteral("terzine::TfrmInfo"));
        const TModalSeen& error = answerer.Seen()[1];
        // The blank at the end belongs to the title.
        QCOMPARE(error.Title, QStringLiteral("Morlan by Terzine "));
        QCOMPARE(error.Icon, QMessageBox::Critical);
        QVERIFY2(error.Text.contains(QStringLiteral("plain-file")), qPrintable(error.Text));
        // The system's own text for a path that leads through a regular file, so the reason
        // reaches the player along with the path.
        QVERIFY2(error.Text.contains(QStringLiteral("Not a directory")), qPrintable(error.Text));
        // Start-up went on: a reset game with the default settings, ready to play.
        const TGame& game = window.Session().Game();
        QCOMPARE(game.StreetsToPlay, 9);
        QCOMPARE(game.CycleLength, 15);
        QCOMPARE(game.Stake, 1);
        ClickNumbers(window, {7});
        QCOMPARE(window.Session().Game().SpinCount, 1);
    }
}

void StartupTest::storedValuesOutsideControlRanges() {
    TSettingsFolder settings;
    // Base stake 150, highest stake 600 and risk level 12 each lie above what their control can
    // show: 100, 500 and 10.
    settings.WriteValues(50, 1000, 150, 600, 12);
    TModalAnswerer answerer;

    TfrmMain window;
    window.show();

    const TGame& game = window.Session().Game();
    // The three are not treated alike. The highest stake is cut to 500 in the game as well, while
    // the base stake and the risk level keep their stored values there and only the controls stop
    // at their limits.
    QCOMPARE(game.StakeCap, 500);
    QCOMPARE(Control<QSpinBox>(window, "udMaxPuntata")->value(), 500);
    QCOMPARE(game.BaseStake, 150);
    QCOMPARE(Control<QSpinBox>(window, "udBase")->value(), 100);
    QCOMPARE(game.RiskLevel, 12);
    QCOMPARE(Control<QAbstractSlider>(window, "tb")->value(), 10);
    // Showing them saves nothing.
    QCOMPARE(settings.Value(5), 600);
    QVERIFY(answerer.Seen().isEmpty());
}

void StartupTest::stopLevelsMetAtStartEndTheGameBeforeWindowShows() {
    TSettingsFolder settings;
    // With both levels at 0, the opening balance of 0 meets them at once, so winning and losing
    // are both announced, winning first.
    settings.WriteValues(0, 0, 1, 64, 5);
    TModalAnswerer answerer;

    TfrmMain window;
    window.show();

    QCOMPARE(answerer.Texts(), QStringList({QStringLiteral("Hai Vinto"), QStringLiteral("Hai perso")}));
    for (const TModalSeen& seen : answerer.Seen()) {
        QVERIFY(!seen.MainWindowShown);
        QCOMPARE(seen.Title, QStringLiteral("Morlan by Terzine "));
        QCOMPARE(seen.Icon, QMessageBox::NoIcon);
        QCOMPARE(seen.Buttons, QStringList({QStringLiteral("OK")}));
    }
    // Without this the list would still hold the two messages from the start.
    answerer.Forget();
    // A reset brings the balance back to 0, so the same two messages come again in the same order.
    Control<QAction>(window, "Azzera1")->trigger();
    QCOMPARE(answerer.Texts(), QStringList({QStringLiteral("Hai Vinto"), QStringLiteral("Hai perso")}));
}

// The desktop ties the window to its menu entry by the entry's file name; the
// icon must load from the program itself, at each size the theme gets.
void StartupTest::desktopEntryNameAndBuiltInIcon() {
    SetApplicationIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Terzine"));
    const QIcon icon = QApplication::windowIcon();
    for (const int size : {48, 128, 256}) {
        // A picture missing from the program loads as an empty image of no size, so this finds a
        // missing file as well as a wrong size.
        QCOMPARE(QImage(QStringLiteral(":/icons/terzine-%1.png").arg(size)).size(), QSize(size, size));
        // QIcon may hand out a smaller pixmap than asked for but does not enlarge one, so an equal
        // size shows that the icon has a picture large enough.
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
