// Spin list files: the import read to its end, the save with its exact
// bytes and its overwrite question, and files that cannot be read or written.
#include "UiTestSupport.h"

#include <QTest>

using namespace terzine;
using namespace terzine::test;

// Drives the main window through its own controls and checks the outcome in the session, the game
// and the recorded message boxes. Answers to dialogs are queued in the Answerer before the click
// that opens them, and Import and Save then check that the queue was used up. While a file is
// being read, a press of cmdRandom takes its next line instead of a random number, so Random steps
// through the file one line at a time.
class FilesTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void importIsReadToFineEstrazione();
    void importedLinesGiveOneDrawEach_data();
    void importedLinesGiveOneDrawEach();
    void importOfMissingFile();
    void importOfTheFileBeingReadStartsItAgain();
    void readFailureDuringRunStopsAndReturnsToRandom();
    void saveWritesTheListOldestFirst();
    void saveOfEmptyListWritesEmptyFile();
    void overwriteQuestion();
    void saveIntoUnwritableFolder();

  private:
    QString PathOf(const char* name) const {
        return Files.path() + QLatin1Char('/') + QLatin1String(name);
    }
    void Import(const QString& path);
    void Save(const QString& path);
    void Random(int times);
    QList<int> NumbersOldestFirst();

    // One folder for the whole test object, so files written by one test are still there for the
    // next. Tests use different names; a leftover under a name to be saved would bring up the
    // overwrite question.
    QTemporaryDir Files;
};

// Runs before each test and each data row, so every one starts from a fresh window.
void FilesTest::init() {
    Prepare();
    Settings->WriteFarStopLevels();
    OpenWindow();
    KeepRunningAtAttacks();
}

void FilesTest::cleanup() {
    TearDown();
}

void FilesTest::Import(const QString& path) {
    Answerer->ThenChooseFile(path);
    Control<QAbstractButton>(Window(), "cmdImporta")->click();
    QVERIFY(Answerer->AllAnswersUsed());
}

// Queues one answer, for the file dialog only. A path that already exists also needs an answer to
// the overwrite question, so overwriteQuestion scripts its own steps.
void FilesTest::Save(const QString& path) {
    Answerer->ThenChooseFile(path);
    Control<QAction>(Window(), "SaveBubles1")->trigger();
    QVERIFY(Answerer->AllAnswersUsed());
}

void FilesTest::Random(int times) {
    for (int i = 0; i < times; ++i)
        Control<QAbstractButton>(Window(), "cmdRandom")->click();
}

QList<int> FilesTest::NumbersOldestFirst() {
    QList<int> numbers;
    for (size_t i = 0; i < Session().Spins().NumberCount(); ++i)
        numbers << Session().Spins().NumberInOrder(i);
    return numbers;
}

void FilesTest::importIsReadToFineEstrazione() {
    const QString path = PathOf("three.txt");
    WriteBytes(path, "5\r\n0\r\n10\r\n");
    ClickNumbers(Window(), {20, 21});
    Import(path);
    QVERIFY(Session().IsReadingSpinFile());
    QCOMPARE(Window().SpinFileName(), path);
    // The import empties the number list only: the game and the street list go on.
    QCOMPARE(Session().Spins().NumberCount(), size_t(0));
    QCOMPARE(Session().Spins().StreetCount(), size_t(2));
    QCOMPARE(Game().SpinCount, 2);

    Random(3);
    QCOMPARE(NumbersOldestFirst(), QList<int>({5, 0, 10}));
    QCOMPARE(Game().SpinCount, 5);

    // Both flags start as true, so the checks below also fail if the box never opens and the
    // lambda never runs.
    bool runningInBox = true;
    bool readingInBox = true;
    Answerer->Then([&](QWidget* box) {
        runningInBox = Control<QTimer>(Window(), "tmr")->isActive();
        readingInBox = Session().IsReadingSpinFile();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // The run is started so that there is a timer to stop. The next draw finds the end of the
    // file, and the lambda sees the timer already off while the box is still open.
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    Random(1);
    QCOMPARE(Answerer->Texts(), QStringList({QStringLiteral("Fine Estrazione")}));
    QCOMPARE(Answerer->Boxes()[0].Icon, QMessageBox::NoIcon);
    QVERIFY(!runningInBox);
    QVERIFY(!readingInBox);
    // Two clicked spins and three read ones: the draw that found the end made no spin.
    QCOMPARE(Game().SpinCount, 5);
    QVERIFY(Window().SpinFileName().isEmpty());

    Random(1);
    QCOMPARE(Game().SpinCount, 6);
    QCOMPARE(Answerer->Boxes().size(), 1);
}

void FilesTest::importedLinesGiveOneDrawEach_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("spins");
    // Counts lines, not spins: a line without a spin still uses up one draw.
    QTest::addColumn<int>("drawsBeforeEnd");
    // A file whose lines hold no spin says so at its end, not "Fine Estrazione".
    QTest::addColumn<bool>("noSpin");
    // With no line at all the end is the ordinary one; the other message takes at least one line
    // and no spin among them.
    QTest::newRow("empty file") << QByteArray() << QList<int>() << 0 << false;
    QTest::newRow("saved lines") << QByteArray("        0\r\n               2\r\n36\r\n")
                                 << QList<int>({0, 2, 36}) << 3 << false;
    // Seven lines, the blank one included, take seven draws. Only "+5" gives a spin; 37 is out of
    // range, and "7a" and "1 2" are not read as far as their first digits.
    QTest::newRow("lines without a spin")
        << QByteArray("\r\nabc\r\n7a\r\n1 2\r\n-3\r\n37\r\n+5\r\n") << QList<int>({5}) << 7
        << false;
    QTest::newRow("LF ends the lines of a file without CR")
        << QByteArray("5\n7\n") << QList<int>({5, 7}) << 2 << false;
    // The lines here are "5\n7", which holds no spin, and "9": two draws, one spin.
    QTest::newRow("with a CR, a lone LF stays in its line")
        << QByteArray("5\n7\r\n9\r\n") << QList<int>({9}) << 2 << false;
    QTest::newRow("no line holds a spin")
        << QByteArray("abc\r\n37\r\n") << QList<int>() << 2 << true;
    // The literal is split because a hex escape takes every hex digit that follows: "\x1a5" in one
    // piece would swallow the 5. The 5 after the byte must never be drawn.
    QTest::newRow("byte 26 ends the file") << QByteArray("4\r\n\x1a"
                                                         "5\r\n")
                                           << QList<int>({4}) << 1 << false;
}

void FilesTest::importedLinesGiveOneDrawEach() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, spins);
    QFETCH(int, drawsBeforeEnd);
    QFETCH(bool, noSpin);
    const QString path = PathOf("lines.txt");
    WriteBytes(path, content);
    Import(path);

    // Reading the last line does not announce the end; that takes one more draw.
    Random(drawsBeforeEnd);
    QVERIFY(Answerer->Boxes().isEmpty());
    QCOMPARE(NumbersOldestFirst(), spins);
    QCOMPARE(Game().SpinCount, spins.size());
    Random(1);
    const QString end = noSpin
                            ? path + QStringLiteral(": nessuna riga contiene un numero da 0 a 36.")
                            : QStringLiteral("Fine Estrazione");
    QCOMPARE(Answerer->Texts(), QStringList({end}));
    QCOMPARE(Game().SpinCount, spins.size());
}

void FilesTest::importOfMissingFile() {
    const QString present = PathOf("present.txt");
    WriteBytes(present, "1\r\n2\r\n");
    Import(present);
    Random(1);
    const QString missing = PathOf("missing.txt");

    Import(missing);

    QCOMPARE(Answerer->Texts(),
             QStringList({QStringLiteral("File ") + missing + QStringLiteral(" not found")}));
    QCOMPARE(Answerer->Boxes()[0].Title, QStringLiteral("Morlan by Terzine "));
    QVERIFY(!Session().IsReadingSpinFile());
    // The number list stays as it was; draws are random again.
    QCOMPARE(NumbersOldestFirst(), QList<int>({1}));
    // One spin came from the first file, and twenty random ones make 21. Had the first file still
    // been read, its end would have used up a draw and left 20.
    Random(20);
    QCOMPARE(Game().SpinCount, 21);
}

void FilesTest::importOfTheFileBeingReadStartsItAgain() {
    const QString path = PathOf("again.txt");
    WriteBytes(path, "11\r\n12\r\n13\r\n");
    Import(path);
    Random(2);
    Import(path);
    // The second import empties the list and starts again at 11, while the game keeps its two
    // earlier spins: 2 + 3 = 5.
    Random(3);
    QCOMPARE(NumbersOldestFirst(), QList<int>({11, 12, 13}));
    QCOMPARE(Game().SpinCount, 5);
}

// Reading the first bytes of a process's own memory fails with an I/O
// error, on a file that opens as a regular one.
void FilesTest::readFailureDuringRunStopsAndReturnsToRandom() {
    const QString path = QStringLiteral("/proc/self/mem");
    QVERIFY2(QFileInfo(path).isFile(), "Linux gives every process a /proc/self/mem");
    Import(path);
    QVERIFY(Session().IsReadingSpinFile());
    bool runningInBox = true;
    Answerer->Then([&](QWidget* box) {
        runningInBox = Control<QTimer>(Window(), "tmr")->isActive();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // The lowest value is the fastest speed, so the first tick comes soon.
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();

    // The read fails in a timer tick, not in the click, so the event loop has to run until the box
    // has been seen.
    QTRY_COMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen error = Answerer->Boxes()[0];
    QCOMPARE(error.Title, QStringLiteral("Morlan by Terzine "));
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QVERIFY2(error.Text.contains(QStringLiteral("/proc/self/mem")), qPrintable(error.Text));
    QVERIFY(!runningInBox);
    QTRY_VERIFY(!Control<QTimer>(Window(), "tmr")->isActive());
    QVERIFY(!Session().IsReadingSpinFile());
    QCOMPARE(Game().SpinCount, 0);
    Random(1);
    QCOMPARE(Game().SpinCount, 1);
    QCOMPARE(Answerer->Boxes().size(), 1);
}

void FilesTest::saveWritesTheListOldestFirst() {
    ClickNumbers(Window(), {5, 0, 10});
    const QString path = PathOf("saved.txt");
    QString initialFolder;
    // Scripted by hand because the starting folder must be noted before selectFile, which moves
    // the dialog to the folder of the path.
    Answerer->Then([&](QWidget* dialog) {
        initialFolder = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
        static_cast<QFileDialog*>(dialog)->selectFile(path);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    Control<QAction>(Window(), "SaveBubles1")->trigger();

    QCOMPARE(initialFolder, QDir::currentPath());
    const QByteArray expected = "5\r\n        0\r\n               10\r\n";
    // Guards the run of spaces in the literal: 3 bytes for the 5, 8 + 1 + 2 = 11 for the 0 and 15
    // + 2 + 2 = 19 for the 10.
    QCOMPARE(expected.size(), 33);
    QCOMPARE(ReadBytes(path), expected);
    QCOMPARE(Answerer->Texts().last(), QStringLiteral("File ") + path + QStringLiteral(" save"));
    QCOMPARE(Answerer->Boxes().last().Icon, QMessageBox::NoIcon);

    // Read back, the file gives the same spins in the same order.
    Import(path);
    Random(3);
    QCOMPARE(NumbersOldestFirst(), QList<int>({5, 0, 10}));
}

void FilesTest::saveOfEmptyListWritesEmptyFile() {
    const QString path = PathOf("empty.txt");
    Save(path);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(Answerer->Texts().last(), QStringLiteral("File ") + path + QStringLiteral(" save"));
}

void FilesTest::overwriteQuestion() {
    const QString path = PathOf("existing.txt");
    WriteBytes(path, "old content");
    ClickNumbers(Window(), {3});

    Answerer->ThenChooseFile(path);
    Answerer->ThenPress(QMessageBox::No);
    Control<QAction>(Window(), "SaveBubles1")->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("old content"));
    // After "No" there is the question alone, with no confirmation of a save.
    QCOMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen question = Answerer->Boxes()[0];
    QCOMPARE(question.Title, QStringLiteral("Warning"));
    QCOMPARE(question.Text, QStringLiteral("File già presente. Vuoi sostituire?"));
    QCOMPARE(question.Icon, QMessageBox::Warning);
    QCOMPARE(question.Buttons.size(), 2);

    // Drops what was recorded so far, so the counts below cover the second save only.
    Answerer->Forget();
    Answerer->ThenChooseFile(path);
    Answerer->ThenPress(QMessageBox::Yes);
    Control<QAction>(Window(), "SaveBubles1")->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("3\r\n"));
    // One question from the window and none from the dialog, then the confirmation.
    QCOMPARE(Answerer->Seen().size(), 3);
    QCOMPARE(Answerer->Texts(),
             QStringList({QStringLiteral("File già presente. Vuoi sostituire?"),
                          QStringLiteral("File ") + path + QStringLiteral(" save")}));
}

// Nobody may create files in /proc, not even root.
void FilesTest::saveIntoUnwritableFolder() {
    ClickNumbers(Window(), {3});
    const QString path = QStringLiteral("/proc/terzine-cannot-be-here.txt");
    Save(path);
    QCOMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen error = Answerer->Boxes()[0];
    QCOMPARE(error.Title, QStringLiteral("Morlan by Terzine "));
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QVERIFY2(error.Text.startsWith(path + QStringLiteral(": ")), qPrintable(error.Text));
    // The text must go on after the path and ": ", so that a reason is given.
    QVERIFY2(error.Text.size() > path.size() + 2, qPrintable(error.Text));
    QVERIFY(!QFileInfo::exists(path));
}

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(FilesTest)
#include "FilesTest.moc"
