/*
 * Gives window tests a private settings folder, an automatic answerer for modal windows, and
 * helpers that drive controls, read files and compare reports. The fixture makes the folder and
 * the answerer first, because the main window opens on the settings as they stand. The answerer
 * polls from a timer, so it also works while a modal window holds the caller in its own event
 * loop; it records what it sees, then uses the next queued answer or a default. Several helpers
 * end the test program with qFatal when they cannot go on.
 */
#include "UiTestSupport.h"

#include "ui/Controls.h"
#include "ui/WindowStudy.h"

#include "ui/fmInfo.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

namespace terzine::test {

namespace {

// The text report without the lines that tell of this run rather than of
// its games: its time and where it went on from.
QStringList WithoutRunLines(const std::string& report) {
    QStringList lines = QString::fromStdString(report).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) {
        return line.startsWith(QStringLiteral("Elapsed:")) ||
               line.startsWith(QStringLiteral("Resumed:"));
    });
    return lines;
}

// Only the top-level "performance" entry goes, and its absence is no error. Text that is not JSON
// makes parse throw.
nlohmann::json WithoutPerformance(const std::string& report) {
    nlohmann::json json = nlohmann::json::parse(report);
    json.erase("performance");
    return json;
}

} // namespace

// The variable must be set before a window looks for its settings. TStart::First leaves the folder
// empty, as on a first start; Later writes a full file.
TSettingsFolder::TSettingsFolder(TStart start) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
    if (start == TStart::Later) WriteValues(50, 1000, 1, 64, 5);
}

QString TSettingsFolder::FilePath() const {
    return Dir.path() + QStringLiteral("/MorlanVestri.ini");
}

bool TSettingsFolder::FileExists() const {
    return QFile::exists(FilePath());
}

void TSettingsFolder::Write(const QByteArray& content) const {
    WriteBytes(FilePath(), content);
}

void TSettingsFolder::WriteValues(int stopWin, int stopLoss, int baseStake, int stakeCap,
                                  int riskLevel) const {
    Write(QStringLiteral("REVISIONE = 1\r\nSTOP WIN = %1\r\nSTOP LOSS = %2\r\nPUNTATA BASE = %3\r\n"
                         "MAX PUNTATA = %4\r\nLIVELLO RISCHIO = %5\r\n")
              .arg(stopWin)
              .arg(stopLoss)
              .arg(baseStake)
              .arg(stakeCap)
              .arg(riskLevel)
              .toLatin1());
}

void TSettingsFolder::WriteFarStopLevels() const {
    WriteValues(1000000, 1000000, 1, 64, 5);
}

QByteArray TSettingsFolder::Read() const {
    return ReadBytes(FilePath());
}

std::optional<int> TSettingsFolder::Value(int line) const {
    const QList<QByteArray> lines = Read().split('\n');
    // Lines count from 1. The newline that ends the file gives split a last empty piece, which
    // counts here but fails as a number below, so it also yields nullopt.
    if (line < 1 || line > lines.size()) return std::nullopt;
    const QByteArray text = lines[line - 1].trimmed();
    bool ok = false;
    // Trimming has already dropped the carriage return: "PUNTATA BASE = 2" leaves " 2" after the
    // sign and gives 2. Without a sign indexOf is -1, so the whole line is read as the number.
    const int value = text.mid(text.indexOf('=') + 1).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void TWindowFixture::Prepare() {
    Settings = std::make_unique<TSettingsFolder>();
    Answerer = std::make_unique<TModalAnswerer>();
}

void TWindowFixture::OpenWindow() {
    WindowPtr = std::make_unique<TfrmMain>();
    WindowPtr->show();
}

bool TWindowFixture::OpenActiveWindow() {
    OpenWindow();
    WindowPtr->activateWindow();
    // Activation is only a request to the window system, so the result has to be waited for.
    return QTest::qWaitForWindowActive(WindowPtr.get());
}

void TWindowFixture::KeepRunningAtAttacks() {
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
}

// The settings folder goes last, since its QTemporaryDir deletes the files with it. Resetting an
// empty pointer does nothing, so this also serves a test whose window is already closed.
void TWindowFixture::TearDown() {
    CloseWindow();
    Answerer.reset();
    Settings.reset();
}

TModalAnswerer::TModalAnswerer() {
    connect(&Timer, &QTimer::timeout, this, &TModalAnswerer::Poll);
    Timer.start(2);
}

void TModalAnswerer::ThenChooseFile(const QString& path) {
    // The path is captured by value because the answer runs later, from Poll, when the caller's
    // string may be gone.
    Then([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) qFatal("expected a file dialog, got %s", modal->metaObject()->className());
        dialog->selectFile(path);
        // QFileDialog declares accept protected, while QDialog has it public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the name as on OK
    });
}

void TModalAnswerer::ThenPress(QMessageBox::StandardButton button) {
    Then([button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(button)) qFatal("expected a message box with that button");
        box->button(button)->click();
    });
}

QList<TModalSeen> TModalAnswerer::Boxes() const {
    QList<TModalSeen> boxes;
    // File dialogs are told apart by the class name kept in the record, as the window itself may
    // be long gone.
    for (const TModalSeen& seen : Records)
        if (seen.Kind != QStringLiteral("QFileDialog")) boxes << seen;
    return boxes;
}

QStringList TModalAnswerer::Texts() const {
    QStringList texts;
    for (const TModalSeen& seen : Boxes())
        texts << seen.Text;
    return texts;
}

void TModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // An answer may run an event loop in which the timer fires again, hence Busy. Answered stops a
    // second answer to a window still closing; being a QPointer, it turns null when that window is
    // destroyed, so a new one at the same address is not mistaken for it.
    if (Busy || !modal || modal == Answered || !modal->isVisible()) return;
    Busy = true;
    Answered = modal;
    TModalSeen seen;
    seen.Kind = QString::fromLatin1(modal->metaObject()->className());
    seen.Title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.Text = box->text();
        seen.Icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.Buttons << button->text();
    } else if (auto* info = qobject_cast<TfrmInfo*>(modal)) {
        seen.Text = info->findChild<QPlainTextEdit*>()->toPlainText();
    } else {
        seen.Text = modal->objectName();
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmMain*>(top) && top->isVisible()) seen.MainWindowShown = true;
    // Recorded before the answer, which may close or destroy the window. The queued answer is
    // likewise taken off the list before it runs, so it may queue others.
    Records.append(seen);
    if (!Queue.isEmpty())
        Queue.takeFirst()(modal);
    else
        AnswerByDefault(modal);
    Busy = false;
}

void TModalAnswerer::AnswerByDefault(QWidget* modal) {
    // A message box is a QDialog too, so it has to be tried before the general dialog case, which
    // would reject it without pressing a button.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->escapeButton();
        if (!button) button = box->buttons().value(0);
        button->click();
    } else if (auto* info = qobject_cast<TfrmInfo*>(modal)) {
        info->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

QAbstractButton* KeypadButton(const TfrmMain& window, int number) {
    // Searching inside this panel alone keeps out buttons elsewhere that show the same number.
    const auto* manual = Control<QWidget>(window, "Panel5");
    for (QPushButton* button : manual->findChildren<QPushButton*>())
        if (button->text() == QString::number(number)) return button;
    qFatal("no keypad button %d", number);
}

void ClickNumbers(const TfrmMain& window, std::initializer_list<int> numbers) {
    for (int number : numbers)
        KeypadButton(window, number)->click();
}

// Flags widen to 0 or 1, so one vector comparison covers everything. BaseStake is left out: a
// change of settings does not alter the result.
std::vector<int64_t> PlayFields(const TGame& g) {
    std::vector<int64_t> fields = {
        g.CurrentNumber, g.SpinCount,       g.Balance,     g.MaxBalance,    g.MinBalance, g.Stake,
        g.MaxStakeSeen,  g.AttackCount,     g.Attacking,   g.StreetsToPlay, g.RecentPos,  g.Armed,
        g.InRecovery,    g.RecoveryBalance, g.CycleLength, g.CyclePos,      g.CycleLosses};
    // Streets are numbered from 1; element 0 of both arrays is passed over.
    for (int street = 1; street <= TGame::kStreets; ++street) {
        fields.push_back(g.PlayMarks[street]);
        fields.push_back(g.RecentStreets[street]);
    }
    return fields;
}

bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs) {
    // A condition that already holds returns at once, without running the loop.
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    // With the loop as its receiver, this timer is dropped when the loop is destroyed, so a late
    // timeout cannot reach a dead object.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again, because the loop may have ended by the timeout rather than by the condition.
    return done();
}

QByteArray RunProgram(const QString& program, const QStringList& args) {
    QProcess run;
    run.start(program, args);
    // -1 waits without limit. A program that could not start, crashed or returned a nonzero code
    // ends the test with its error output.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), run.readAllStandardError().constData());
    return run.readAllStandardOutput();
}

// The window must be a message box with a default button; neither is checked here.
void ClickDefault(QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->defaultButton()->click();
}

// A failed QVERIFY or QCOMPARE returns from this function only. The test is marked failed, but its
// caller goes on with the next statement, so call this last.
void CompareWithNeverStopped(const TWindowStudy& goneOn, const QString& folder) {
    constexpr int kHangGuardMs = 60000;
    TWindowStudy whole(goneOn.Config(), {}, true);
    QVERIFY(RunEventLoopUntil([&whole] { return whole.Finished(); }, kHangGuardMs));
    QCOMPARE(WithoutRunLines(goneOn.ReportText()), WithoutRunLines(whole.ReportText()));
    QVERIFY(WithoutPerformance(goneOn.ReportJson()) == WithoutPerformance(whole.ReportJson()));
    const QString goneOnCsv = folder + QStringLiteral("/gone-on.csv");
    const QString wholeCsv = folder + QStringLiteral("/whole.csv");
    goneOn.SaveCsv(goneOnCsv.toStdString());
    whole.SaveCsv(wholeCsv.toStdString());
    QCOMPARE(ReadBytes(goneOnCsv), ReadBytes(wholeCsv));
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    // Opened without the Text flag, so "\r\n" reaches the file unchanged; earlier content is cut
    // off.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A missing file reads as empty bytes, the same as an empty one; use QFile::exists where the
    // difference matters.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QMap<QString, QString> ShownCaptions(const QWidget& root) {
    QMap<QString, QString> captions;
    auto keep = [&](const QObject* object, const QString& text) {
        // Matches digits, spaces and minus signs only, so "-9" and an empty text are left out
        // while "T10" is kept.
        static const QRegularExpression figure(QStringLiteral("^[-0-9 ]*$"));
        if (!object->objectName().isEmpty() && !figure.match(text).hasMatch())
            captions.insert(object->objectName(), text);
    };
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (!qobject_cast<const TFigureLabel*>(label)) keep(label, label->text());
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        keep(button, button->text());
    for (const QMenu* menu : root.findChildren<QMenu*>())
        keep(menu, menu->title());
    for (const QAction* action : root.findChildren<QAction*>())
        if (!action->isSeparator()) keep(action, action->text());
    return captions;
}

bool ReadsTheSameInBoth(const QString& caption) {
    static const QStringList same = {"&Menu", "Start", "Stop", "Random",   "Enter",   "Max",
                                     "Min",   "About", "Exit", "Italiano", "English", "Info"};
    // The match is exact, mnemonic included: "&Menu" is listed, "Menu" would not match.
    return same.contains(caption) || caption == QString::fromLatin1(kContactAddress);
}

QJsonObject ParseReport(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) qFatal("not a JSON report: %s", text.constData());
    // Valid JSON whose top level is an array gives an empty object here.
    return document.object();
}

QJsonObject WithoutTimings(QJsonObject report) {
    report.remove(QStringLiteral("performance"));
    // Without this return, a report of a single study would gain an empty "cells" array below.
    if (!report.contains(QStringLiteral("cells"))) return report;
    QJsonArray cells;
    for (const QJsonValue& cell : report[QStringLiteral("cells")].toArray()) {
        // toObject gives a copy, so the trimmed cells are gathered in a new array that replaces
        // the old one.
        QJsonObject kept = cell.toObject();
        kept.remove(QStringLiteral("performance"));
        cells.append(kept);
    }
    report[QStringLiteral("cells")] = cells;
    return report;
}

} // namespace terzine::test
