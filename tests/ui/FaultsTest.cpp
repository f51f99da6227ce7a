// The window's files changed under it: the imported spin file deleted,
// truncated or replaced while it is being read, and the settings file
// removed or made unwritable while a run goes on.
#include "UiTestSupport.h"

#include "support/FileSizeLimit.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace terzine;
using namespace terzine::test;

namespace {

const QString kTitle = QStringLiteral("Morlan by Terzine ");
const QString kEndOfFile = QStringLiteral("Fine Estrazione");
constexpr int kSpinsBeforeChange = 20;

// Each line holds one digit, right-aligned as the window saves its lists, so
// that a file cut anywhere ends in a whole number, a blank line or nothing.
constexpr int kLineBytes = 18;

int DigitOfLine(int line) {
    return line * 7 % 10;
}

QByteArray SpinLines(int count) {
    QByteArray lines;
    for (int line = 0; line < count; ++line)
        lines += QByteArray(kLineBytes - 3, ' ') + QByteArray::number(DigitOfLine(line)) + "\r\n";
    return lines;
}

QList<int> DigitsOfLines(int count) {
    QList<int> digits;
    for (int line = 0; line < count; ++line)
        digits << DigitOfLine(line);
    return digits;
}

// The C library reads a file in blocks (BUFSIZ, or the file system's block
// when smaller), so the reader may hold up to this many lines beyond its
// last draw; the larger of the two keeps the figures safe either way.
int LinesReadAhead(const QString& path) {
    struct stat info {};
    const long fileSystemBlock =
        ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_blksize : 0;
    const long block = std::max<long>(BUFSIZ, fileSystemBlock);
    return static_cast<int>((block + kLineBytes - 1) / kLineBytes);
}

QByteArray SettingsText(const TGame& game) {
    return QStringLiteral(
               "REVISIONE = 1\r\nSTOP WIN = %1\r\nSTOP LOSS = %2\r\nPUNTATA BASE = %3\r\n"
               "MAX PUNTATA = %4\r\nLIVELLO RISCHIO = %5\r\n")
        .arg(game.StopWin)
        .arg(game.StopLoss)
        .arg(game.BaseStake)
        .arg(game.StakeCap)
        .arg(game.RiskLevel)
        .toLatin1();
}

QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

void Rename(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("cannot rename a test file: %s", std::strerror(errno));
}

// Bind mounts made in a mount namespace of this thread's own, with no
// propagation back, so nothing outlives the test or shows outside it.
QString EnterPrivateMountNamespace() {
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("private mounts: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    return failure;
}

QString MountReadOnly(const QString& folder) {
    if (const QString failure = EnterPrivateMountNamespace(); !failure.isEmpty()) return failure;
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return QStringLiteral("bind mount: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        const int error = errno;
        ::umount2(path.constData(), MNT_DETACH);
        return QStringLiteral("read-only remount: ") + QString::fromLocal8Bit(std::strerror(error));
    }
    return QString();
}

enum class TSpinFileChange { Deleted, Replaced, TruncatedAhead, TruncatedBehind };
enum class TRoad { Run, RandomClicks };
enum class TRemoved { File, Folder };
enum class TSave { StakeStep, StopLevel };
// Root writes through permission bits, so the save is stopped other ways.
enum class TBlock { FolderAtFilePath, FileAtFolderPath, FileSizeLimit, ReadOnlyMount };

} // namespace

Q_DECLARE_METATYPE(TSpinFileChange)
Q_DECLARE_METATYPE(TRoad)
Q_DECLARE_METATYPE(TRemoved)
Q_DECLARE_METATYPE(TSave)
Q_DECLARE_METATYPE(TBlock)

class FaultsTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void spinFileChangedWhileRead_data();
    void spinFileChangedWhileRead();
    void removedSettingsAreWrittenAgain_data();
    void removedSettingsAreWrittenAgain();
    void unwritableSettingsKeepTheGameGoing_data();
    void unwritableSettingsKeepTheGameGoing();

  private:
    QTimer* RunTimer() { return Control<QTimer>(Window(), "tmr"); }
    void Import(const QString& path);
    void Random(int times);
    void ReadToTheEnd(TRoad road, int maxDraws, const std::function<void()>& change);
    QList<int> NumbersOldestFirst();
    void CheckFiguresAgree();
    void StartRun();
    void CheckRunGoesOn();
    void Save(TSave save);
    QString Block(TBlock block);
    void Unblock();

    QTemporaryDir Files;
    std::optional<TBlock> Blocked;
    std::optional<TFileSizeLimit> NoFileGrowth;
};

void FaultsTest::init() {
    Prepare();
    // Only the faults under test may stop a run.
    Settings->WriteFarStopLevels();
    OpenWindow();
    KeepRunningAtAttacks();
}

void FaultsTest::cleanup() {
    CloseWindow();
    Unblock();
    TearDown();
}

void FaultsTest::Import(const QString& path) {
    Answerer->ThenChooseFile(path);
    Control<QAbstractButton>(Window(), "cmdImporta")->click();
    QVERIFY(Answerer->AllAnswersUsed());
    QVERIFY(Session().IsReadingSpinFile());
}

void FaultsTest::Random(int times) {
    for (int i = 0; i < times; ++i)
        Control<QAbstractButton>(Window(), "cmdRandom")->click();
}

QList<int> FaultsTest::NumbersOldestFirst() {
    QList<int> numbers;
    for (size_t i = 0; i < Session().Spins().NumberCount(); ++i)
        numbers << Session().Spins().NumberInOrder(i);
    return numbers;
}

// Draws from the imported file until its end is announced, applying
// `change` right after the kSpinsBeforeChange-th spin: between two button
// clicks, or from inside a 1 ms run, after the tick that made that spin.
void FaultsTest::ReadToTheEnd(TRoad road, int maxDraws, const std::function<void()>& change) {
    if (road == TRoad::RandomClicks) {
        Random(kSpinsBeforeChange);
        change();
        for (int draw = 0; draw < maxDraws && Answerer->Boxes().isEmpty(); ++draw)
            Random(1);
        return;
    }
    bool changed = false;
    const auto hook = connect(RunTimer(), &QTimer::timeout, this, [&] {
        if (changed || Game().SpinCount < kSpinsBeforeChange) return;
        change();
        changed = true;
    });
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QVERIFY(RunEventLoopUntil([&] { return !Answerer->Boxes().isEmpty(); }, 60000));
    disconnect(hook);
    QVERIFY(changed);
    QCOMPARE(Game().SpinCount, NumbersOldestFirst().size());
}

// Every figure shown matches the game, and both lists hold one row a spin.
void FaultsTest::CheckFiguresAgree() {
    const TSpinHistory& spins = Session().Spins();
    QCOMPARE(static_cast<int64_t>(spins.NumberCount()), Game().SpinCount);
    QCOMPARE(static_cast<int64_t>(spins.StreetCount()), Game().SpinCount);
    QVERIFY(Game().MinBalance <= Game().Balance && Game().Balance <= Game().MaxBalance);
    Window().PaintNow();
    const std::pair<const char*, int64_t> shown[] = {
        {"lblBoules", Game().SpinCount},        {"lblCassa", Game().Balance},
        {"lblMaxCassa", Game().MaxBalance},     {"lblPerdita", Game().MinBalance},
        {"lblMaxPuntata", Game().MaxStakeSeen}, {"lblPartite", Game().AttackCount}};
    for (const auto& [label, value] : shown)
        QCOMPARE(Control<QLabel>(Window(), label)->text(), QString::number(value));
}

void FaultsTest::spinFileChangedWhileRead_data() {
    QTest::addColumn<TSpinFileChange>("change");
    QTest::addColumn<TRoad>("road");
    const std::pair<const char*, TSpinFileChange> changes[] = {
        {"deleted", TSpinFileChange::Deleted},
        {"replaced", TSpinFileChange::Replaced},
        {"truncated ahead of the reading", TSpinFileChange::TruncatedAhead},
        {"truncated behind the reading", TSpinFileChange::TruncatedBehind}};
    for (const auto& [name, change] : changes) {
        QTest::addRow("%s, run at 1 ms", name) << change << TRoad::Run;
        QTest::addRow("%s, Random clicks", name) << change << TRoad::RandomClicks;
    }
}

// The file stays open while it is read: deleted or replaced, it is still
// read to its end; cut short, its reading ends where it now ends, beyond
// what the reader already holds. Either way the end comes as at any file's
// end, once, with the run stopped and the figures in step with the lists.
void FaultsTest::spinFileChangedWhileRead() {
    QFETCH(TSpinFileChange, change);
    QFETCH(TRoad, road);
    const QString path = Files.path() + QStringLiteral("/spins.txt");
    WriteBytes(path, {});
    const int readAhead = LinesReadAhead(path);
    const int lines = 3 * readAhead;
    const int linesKept = 2 * readAhead; // when truncated ahead
    WriteBytes(path, SpinLines(lines));
    Import(path);

    ReadToTheEnd(road, lines + 1, [&] {
        switch (change) {
        case TSpinFileChange::Deleted:
            QVERIFY(QFile::remove(path));
            break;
        case TSpinFileChange::Replaced:
            WriteBytes(path + QStringLiteral(".new"), "36\r\n36\r\n");
            Rename(path + QStringLiteral(".new"), path);
            break;
        case TSpinFileChange::TruncatedAhead:
            QVERIFY(QFile::resize(path, qint64(linesKept) * kLineBytes));
            break;
        case TSpinFileChange::TruncatedBehind:
            QVERIFY(QFile::resize(path, 0));
            break;
        }
    });
    if (QTest::currentTestFailed()) return;

    QCOMPARE(Answerer->Texts(), QStringList({kEndOfFile}));
    QCOMPARE(Answerer->Boxes()[0].Icon, QMessageBox::NoIcon);
    QVERIFY(!RunTimer()->isActive());
    QVERIFY(!Session().IsReadingSpinFile());
    QVERIFY(Window().SpinFileName().isEmpty());
    const QList<int> numbers = NumbersOldestFirst();
    switch (change) {
    case TSpinFileChange::Deleted:
    case TSpinFileChange::Replaced:
        QCOMPARE(numbers, DigitsOfLines(lines));
        break;
    case TSpinFileChange::TruncatedAhead:
        QCOMPARE(numbers, DigitsOfLines(linesKept));
        break;
    case TSpinFileChange::TruncatedBehind:
        // What the reader held is still read, and nothing more.
        QVERIFY2(numbers.size() >= kSpinsBeforeChange && numbers.size() <= readAhead,
                 qPrintable(QString::number(numbers.size())));
        QCOMPARE(numbers, DigitsOfLines(int(numbers.size())));
        break;
    }
    CheckFiguresAgree();
    if (QTest::currentTestFailed()) return;

    // Draws are random again.
    const int64_t spins = Game().SpinCount;
    Random(3);
    QCOMPARE(Game().SpinCount, spins + 3);
    QCOMPARE(Answerer->Boxes().size(), 1);
}

void FaultsTest::StartRun() {
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    QTRY_VERIFY(Game().SpinCount >= 5);
}

void FaultsTest::CheckRunGoesOn() {
    QVERIFY(RunTimer()->isActive());
    const int64_t spins = Game().SpinCount;
    QTRY_VERIFY(Game().SpinCount >= spins + 5);
}

void FaultsTest::Save(TSave save) {
    if (save == TSave::StakeStep) {
        QTest::keyClick(Control<QSpinBox>(Window(), "udBase"), Qt::Key_Up);
        return;
    }
    // Typed and confirmed at once: a refresh in between would overwrite it.
    Control<QLineEdit>(Window(), "txtStopWin")->setText(QString::number(Game().StopWin + 1));
    Control<QAbstractButton>(Window(), "cmdSW")->click();
}

void FaultsTest::removedSettingsAreWrittenAgain_data() {
    QTest::addColumn<TRemoved>("removed");
    QTest::addColumn<TSave>("save");
    QTest::newRow("file, stake step") << TRemoved::File << TSave::StakeStep;
    QTest::newRow("file, stop level") << TRemoved::File << TSave::StopLevel;
    QTest::newRow("folder, stake step") << TRemoved::Folder << TSave::StakeStep;
    QTest::newRow("folder, stop level") << TRemoved::Folder << TSave::StopLevel;
}

void FaultsTest::removedSettingsAreWrittenAgain() {
    QFETCH(TRemoved, removed);
    QFETCH(TSave, save);
    StartRun();
    if (removed == TRemoved::File)
        QVERIFY(QFile::remove(Settings->FilePath()));
    else
        QVERIFY(QDir(Settings->Folder()).removeRecursively());

    Save(save);

    QCOMPARE(Answerer->Texts(), save == TSave::StopLevel
                                    ? QStringList({QStringLiteral("Stop Win salvato")})
                                    : QStringList());
    QCOMPARE(Settings->Read(), SettingsText(Game()));
    QCOMPARE(Game().BaseStake, save == TSave::StakeStep ? 2 : 1);
    QCOMPARE(Game().StopWin, save == TSave::StopLevel ? 1000001 : 1000000);
    CheckRunGoesOn();
}

// Undoes itself at cleanup, so a failed check leaves no limit or mount behind.
QString FaultsTest::Block(TBlock block) {
    const QString file = Settings->FilePath();
    const QString folder = Settings->Folder();
    switch (block) {
    case TBlock::FolderAtFilePath:
        QFile::remove(file);
        if (!QDir().mkdir(file)) return QStringLiteral("mkdir failed");
        break;
    case TBlock::FileAtFolderPath:
        Rename(folder, folder + QStringLiteral("-aside"));
        WriteBytes(folder, "a file where the settings folder was");
        break;
    case TBlock::FileSizeLimit:
        NoFileGrowth.emplace(0);
        if (!NoFileGrowth->Active()) {
            const int error = errno;
            NoFileGrowth.reset();
            return QStringLiteral("file size limit: ") +
                   QString::fromLocal8Bit(std::strerror(error));
        }
        break;
    case TBlock::ReadOnlyMount:
        if (const QString failure = MountReadOnly(folder); !failure.isEmpty()) return failure;
        break;
    }
    Blocked = block;
    return QString();
}

void FaultsTest::Unblock() {
    if (!Blocked) return;
    const QString file = Settings->FilePath();
    const QString folder = Settings->Folder();
    switch (*Blocked) {
    case TBlock::FolderAtFilePath:
        QDir().rmdir(file);
        break;
    case TBlock::FileAtFolderPath:
        QFile::remove(folder);
        Rename(folder + QStringLiteral("-aside"), folder);
        break;
    case TBlock::FileSizeLimit:
        NoFileGrowth.reset();
        break;
    case TBlock::ReadOnlyMount:
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        break;
    }
    Blocked.reset();
}

void FaultsTest::unwritableSettingsKeepTheGameGoing_data() {
    QTest::addColumn<TBlock>("block");
    QTest::addColumn<int>("error");
    QTest::addColumn<TSave>("save");
    const struct {
        const char* Name;
        TBlock Block;
        int Error;
    } blocks[] = {{"folder at the file's path", TBlock::FolderAtFilePath, EISDIR},
                  {"file at the folder's path", TBlock::FileAtFolderPath, ENOTDIR},
                  {"file size limit", TBlock::FileSizeLimit, EFBIG},
                  {"read-only mount", TBlock::ReadOnlyMount, EROFS}};
    for (const auto& block : blocks) {
        QTest::addRow("%s, stake step", block.Name)
            << block.Block << block.Error << TSave::StakeStep;
        QTest::addRow("%s, stop level", block.Name)
            << block.Block << block.Error << TSave::StopLevel;
    }
}

// A save that cannot be written says so, naming the file and the reason,
// confirms nothing and leaves the old file whole; the run goes on, and the
// first save after the fault is lifted writes the values of the moment.
void FaultsTest::unwritableSettingsKeepTheGameGoing() {
    QFETCH(TBlock, block);
    QFETCH(int, error);
    QFETCH(TSave, save);
    const QString path = Settings->FilePath();
    const QByteArray before = Settings->Read();
    StartRun();
    if (const QString failure = Block(block); !failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot block the save here: ") + failure));
    const QStringList entries = EntriesOf(Settings->Folder());

    Save(save);
    const QList<TModalSeen> boxes = Answerer->Boxes();
    const QStringList entriesAfter = EntriesOf(Settings->Folder());
    const bool fileKept = QFileInfo(path).isFile();
    const QByteArray after = Settings->Read();
    Unblock();

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Title, kTitle);
    QCOMPARE(boxes[0].Icon, QMessageBox::Critical);
    QVERIFY2(boxes[0].Text.contains(path), qPrintable(boxes[0].Text));
    QVERIFY2(boxes[0].Text.contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(boxes[0].Text));
    // No temporary file left beside it; where the file stood, it is as it was.
    QCOMPARE(entriesAfter, entries);
    if (block == TBlock::FileSizeLimit || block == TBlock::ReadOnlyMount) {
        QVERIFY(fileKept);
        QCOMPARE(after, before);
    }
    CheckRunGoesOn();

    Answerer->Forget();
    Save(TSave::StakeStep);
    QVERIFY(Answerer->Boxes().isEmpty());
    QCOMPARE(Settings->Read(), SettingsText(Game()));
}

QTEST_MAIN(FaultsTest)
#include "FaultsTest.moc"
