// The study window: the terminal's report and CSV for the same study, its
// figures in a table of its own language, a random seed, "Ferma", refused
// fields, failed saves, and a main window that keeps playing while a study
// runs.
#include "UiTestSupport.h"

#include "ui/AppIdentity.h"
#include "ui/HistogramView.h"
#include "ui/Language.h"
#include "ui/SideWindows.h"
#include "ui/StudyFiguresModel.h"
#include "ui/WindowStudy.h"
#include "ui/fmStudio.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// The settings the game starts with; the risk is moved in the window
// before the study, so that the study must take the game's, not the file's.
constexpr int kStopWin = 30, kStopLoss = 200, kBaseStake = 1, kStakeCap = 32, kFileRisk = 4,
              kRisk = 6;
// Only guards against a hang: the waits below end on what they wait for.
constexpr int kHangGuardMs = 60000;

// Counts newline characters, so a last line without one would not be counted. A CSV with a header
// and 1200 games, each line ended, gives 1201.
int LineCount(const QByteArray& text) {
    return static_cast<int>(text.count('\n'));
}

} // namespace

// Each test goes through the same steps: Open starts the main window and opens the study window
// from its menu action, Start fills the fields and clicks "Avvia", WaitForTheEnd runs the event
// loop, and Save writes the files that the test then reads. Qt Test calls init and cleanup around
// every test and every data row, so each one has a main window of its own. The base class supplies
// the settings, the window, the game and the answerer for modal boxes.
class StudioTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void reportAndCsvAreTheTerminals_data();
    void reportAndCsvAreTheTerminals();
    void anEmptySeedIsTakenAtRandomAndShown();
    void fermaLeavesAPartialStudyOfTheFirstGames();
    void badFieldsAreRefusedAndStartNothing_data();
    void badFieldsAreRefusedAndStartNothing();
    void failedSavesShowTheErrorBox();
    void mainWindowKeepsPlayingDuringAStudy();
    void theWindowSpeaksItsOwnLanguageNotTheTerminals();
    void saveReportAlsoWritesThePageInTheWindowsLanguage();

  private:
    // Valid only after Open has set the pointer; cleanup sets it back to null.
    TfrmStudio& Studio() { return *StudioPtr; }
    // An empty name gives the directory with its closing slash, which serves as a prefix to
    // recognise the paths of saved files.
    QString PathOf(const char* name) const {
        return Files.path() + QLatin1Char('/') + QLatin1String(name);
    }
    void Open(int stopWin, int stopLoss);
    void Start(const QString& games, const QString& spins, const QString& seed, int method = 0);
    // Reads the state from the "Ferma" button, as a user would, and not from the study object.
    bool Running() { return Control<QAbstractButton>(Studio(), "cmdFerma")->isEnabled(); }
    bool WaitForTheEnd();
    void Save(const char* button, const QString& path);
    QByteArray RunSim(const QStringList& args);
    // The report table's cell of a figure, by its TFigure, whatever the
    // language.
    QVariant Cell(TFigure figure, int column, int role = Qt::DisplayRole);
    // The raw number behind the cell, so a comparison depends neither on the digits shown nor on
    // the locale.
    double Number(TFigure figure, int column = TStudyFiguresModel::kValueColumn) {
        return Cell(figure, column, TStudyFiguresModel::kNumberRole).toDouble();
    }
    // The cell as it is displayed: rounded, grouped and in the window's language.
    QString Text(TFigure figure, int column = TStudyFiguresModel::kValueColumn) {
        return Cell(figure, column).toString();
    }
    QAbstractItemModel& Report() { return *Control<QTableView>(Studio(), "tblReport")->model(); }
    QStringList TextsShown();

    // One directory for the whole run, shared by the tests. Some file names come back in more than
    // one test, so a test must save a file before it reads it.
    QTemporaryDir Files;
    // The default locale is global to the process. It is kept here so that a test that changes it
    // does not alter the numbers the next one reads.
    QLocale DefaultLocale;
    // Belongs to the main window's side windows and is not deleted here.
    TfrmStudio* StudioPtr = nullptr;
};

void StudioTest::init() {
    DefaultLocale = QLocale();
    Prepare();
}

// Qt Test calls this after a failed test too, so the locale is put back even when a check stopped
// the test half-way.
void StudioTest::cleanup() {
    StudioPtr = nullptr;
    TearDown();
    QLocale::setDefault(DefaultLocale);
}

// Finds the row by the figure's identity, kept under a role of column 0, and not by its position
// or its label. Tests therefore hold when rows are moved or translated.
QVariant StudioTest::Cell(TFigure figure, int column, int role) {
    const QAbstractItemModel& report = Report();
    for (int row = 0; row < report.rowCount(); ++row)
        if (report.index(row, 0).data(TStudyFiguresModel::kFigureRole).toInt() ==
            static_cast<int>(figure))
            return report.index(row, column).data(role);
    // Ends the whole test program, since a figure without a row leaves no value to return.
    qFatal("figure %d is not in the report", static_cast<int>(figure));
}

// Every text the study window shows or gives to accessibility.
QStringList StudioTest::TextsShown() {
    // The title is not the property of any child widget, so it is put in by hand.
    QStringList texts{Studio().windowTitle()};
    // The search for children goes through all levels, so widgets inside frames and layouts are
    // found as well.
    for (const QWidget* widget : Studio().findChildren<QWidget*>())
        texts << widget->accessibleName() << widget->toolTip();
    for (const QLabel* label : Studio().findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : Studio().findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QLineEdit* box : Studio().findChildren<QLineEdit*>())
        texts << box->placeholderText();
    // Takes every item of a box, not just the chosen one, as the others show when the list is
    // opened.
    for (const QComboBox* box : Studio().findChildren<QComboBox*>())
        for (int item = 0; item < box->count(); ++item)
            texts << box->itemText(item);
    // The table's texts live in its model and no child widget holds them, so headers, cells and
    // their tooltips are read from there.
    const QAbstractItemModel& report = Report();
    for (int column = 0; column < report.columnCount(); ++column) {
        texts << report.headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < report.rowCount(); ++row)
            for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
                texts << report.index(row, column).data(role).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// The settings must be written before the window opens, because it takes them at its start. The
// file says risk 4 and the slider then moves to 6: a study that read the file again would play
// with the wrong risk.
void StudioTest::Open(int stopWin, int stopLoss) {
    Settings->WriteValues(stopWin, stopLoss, kBaseStake, kStakeCap, kFileRisk);
    OpenWindow();
    Control<QSlider>(Window(), "tb")->setValue(kRisk);
    // Makes sure the slider's move has reached the game before the study window is opened.
    QCOMPARE(Game().RiskLevel, kRisk);
    Control<QAction>(Window(), "Studio1")->trigger();
    StudioPtr = Window().SideWindows().Studio();
    QVERIFY(StudioPtr && StudioPtr->isVisible());
    QCOMPARE(Studio().windowTitle(), QStringLiteral("Studio"));
}

// Takes the fields as raw text so that tests can type bad values. The click runs its handler
// before it returns, so a refusal has already shown its box when this ends. The method is the
// index in the box: 0 is automatic, 1 is manual.
void StudioTest::Start(const QString& games, const QString& spins, const QString& seed,
                       int method) {
    Control<QLineEdit>(Studio(), "txtPartite")->setText(games);
    Control<QLineEdit>(Studio(), "txtBoules")->setText(spins);
    Control<QLineEdit>(Studio(), "txtSeme")->setText(seed);
    Control<QComboBox>(Studio(), "cmbMetodo")->setCurrentIndex(method);
    Control<QAbstractButton>(Studio(), "cmdAvvia")->click();
}

// The end is seen when "Avvia" can be clicked again. The event loop has to run meanwhile, as the
// window learns of the study's progress through it. The result is false if the guard's time runs
// out.
bool StudioTest::WaitForTheEnd() {
    return RunEventLoopUntil(
        [this] { return Control<QAbstractButton>(Studio(), "cmdAvvia")->isEnabled(); },
        kHangGuardMs);
}

// The path must be queued before the click, because the file dialog opens and is answered inside
// it. The last check proves that the dialog was really asked for.
void StudioTest::Save(const char* button, const QString& path) {
    Answerer->ThenChooseFile(path);
    Control<QAbstractButton>(Studio(), button)->click();
    QVERIFY(Answerer->AllAnswersUsed());
}

// Runs the terminal program, whose path the build supplies as a macro, and gives back what it
// printed.
QByteArray StudioTest::RunSim(const QStringList& args) {
    return RunProgram(QStringLiteral(TERZINE_SIM_PATH), args);
}

void StudioTest::reportAndCsvAreTheTerminals_data() {
    QTest::addColumn<QString>("games");
    QTest::addColumn<QString>("spins");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("method");
    struct TRow {
        const char *Name, *Games, *Spins, *Seed;
        int Method;
    };
    // The blanks around 2000 must be accepted by the window; the terminal's command gets the
    // trimmed number. The second seed is 616 below 2^64, so it fits 64 unsigned bits but not a
    // signed integer.
    const TRow rows[] = {
        {"automatic", "3000", "100000", "12345", 0},
        // A seed past 2^63, and games cut short by the most spins.
        {"manual, short games", " 2000 ", "300", "18446744073709551000", 1},
    };
    for (const TRow& r : rows)
        QTest::newRow(r.Name) << QString::fromLatin1(r.Games) << QString::fromLatin1(r.Spins)
                              << QString::fromLatin1(r.Seed) << r.Method;
}

// Plays the study in the window, then the same study in the terminal with the values typed and the
// settings the game has, and compares the two. After that the window's table and histograms are
// checked against the window's own report.
void StudioTest::reportAndCsvAreTheTerminals() {
    QFETCH(QString, games);
    QFETCH(QString, spins);
    QFETCH(QString, seed);
    QFETCH(int, method);
    Open(kStopWin, kStopLoss);
    Start(games, spins, seed, method);
    QVERIFY(WaitForTheEnd());
    QVERIFY(Answerer->Boxes().isEmpty());
    Save("cmdSalvaReport", PathOf("window.json"));
    Save("cmdSalvaCsv", PathOf("window.csv"));

    // The first arg call fills %1 to %4 at once, and each later call fills the lowest number left,
    // so the order of the calls must follow the order of the options.
    const QString command =
        QStringLiteral(
            "study --games %1 --max-spins %2 --seed %3 --method %4 --stop-win %5 "
            "--stop-loss %6 --base-stake %7 --stake-cap %8 --risk %9 --quiet --json --exact")
            .arg(games.trimmed(), spins, seed, QLatin1String(method == 0 ? "auto" : "manual"))
            .arg(kStopWin)
            .arg(kStopLoss)
            .arg(kBaseStake)
            .arg(kStakeCap)
            .arg(kRisk);
    // The path of the CSV is added after the split, so a temporary directory with a blank in its
    // name stays one argument.
    const QByteArray terminal = RunSim(command.split(QLatin1Char(' '))
                                       << QStringLiteral("--csv") << PathOf("terminal.csv"));
    const QJsonObject window = ParseReport(ReadBytes(PathOf("window.json")));
    // Two runs do not take the same time, so the timings are taken out before the comparison.
    QCOMPARE(WithoutTimings(window), WithoutTimings(ParseReport(terminal)));
    // Exactly, which a seed past 2^53 read as a QJsonValue would not show.
    QVERIFY(ReadBytes(PathOf("window.json")).contains("\"seed\":" + seed.toLatin1() + ","));
    // The command names no number of threads, so the window must arrive by itself at the number
    // the terminal uses.
    QCOMPARE(window[QStringLiteral("performance")][QStringLiteral("threads")],
             ParseReport(terminal)[QStringLiteral("performance")][QStringLiteral("threads")]);
    // Compared byte by byte, so the order of the games and the way numbers are written must agree
    // too.
    QCOMPARE(ReadBytes(PathOf("window.csv")), ReadBytes(PathOf("terminal.csv")));

    // The window shows the same figures in a table of its own, with the exact
    // column only beside an exact answer.
    QCOMPARE(Number(TFigure::Games), window[QStringLiteral("games")].toDouble());
    // The table's number for a way of ending is the share of the games, not their count.
    QCOMPARE(
        Number(TFigure::Won),
        window[QStringLiteral("ends")][QStringLiteral("won")][QStringLiteral("share")].toDouble());
    QCOMPARE(Number(TFigure::MeanBalance),
             window[QStringLiteral("final_balance")][QStringLiteral("mean")].toDouble());
    QCOMPARE(Number(TFigure::Cost),
             window[QStringLiteral("cost")][QStringLiteral("percent")].toDouble());
    QCOMPARE(Number(TFigure::WorstBalance),
             window[QStringLiteral("lowest_balance")][QStringLiteral("worst")].toDouble());
    const QJsonValue exact = window[QStringLiteral("exact")];
    // Only the automatic method has an exact answer here; the manual row must have no exact ends
    // in the report and one column fewer in the table.
    QCOMPARE(exact[QStringLiteral("ends")].isObject(), method == 0);
    QCOMPARE(Report().columnCount(), method == 0 ? 4 : 3);
    if (method == 0) {
        QCOMPARE(Number(TFigure::Won, TStudyFiguresModel::kExactColumn),
                 exact[QStringLiteral("ends")][QStringLiteral("won")][QStringLiteral("probability")]
                     .toDouble());
        QCOMPARE(Number(TFigure::Cost, TStudyFiguresModel::kExactColumn),
                 exact[QStringLiteral("cost")][QStringLiteral("percent")].toDouble());
        // Only the figures the exact answer gives have an exact value.
        QVERIFY(Text(TFigure::WorstBalance, TStudyFiguresModel::kExactColumn).isEmpty());
    }
    // Each game must be counted once in both histograms. The cast gives both sides the same type,
    // which QCOMPARE asks for.
    const auto count = static_cast<uint64_t>(games.trimmed().toULongLong());
    QCOMPARE(Control<THistogramView>(Studio(), "hstSaldoFinale")->Histogram().Count(), count);
    QCOMPARE(Control<THistogramView>(Studio(), "hstSaldoMinimo")->Histogram().Count(), count);
    // The bar has a fixed scale that ends at 1000, whatever the number of games: 3000 games and
    // 2000 games both end there.
    QCOMPARE(Control<QProgressBar>(Studio(), "pbPartite")->value(), 1000);
}

// 64 random bits: a seed below 2^32 would come once in 2^32 studies, but
// every time from a clock or a 32-bit source.
void StudioTest::anEmptySeedIsTakenAtRandomAndShown() {
    Open(kStopWin, kStopLoss);
    Start(QStringLiteral("200"), QStringLiteral("100000"), QString());
    QVERIFY(WaitForTheEnd());
    Save("cmdSalvaReport", PathOf("report.json"));
    // Read as text: a JSON number past 2^53 does not survive QJsonValue.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\"seed\":(\\d+)"))
            .match(QString::fromUtf8(ReadBytes(PathOf("report.json"))));
    QVERIFY(match.hasMatch());
    const QString seed = match.captured(1);
    // Compared as an integer read from the text, so no bit of the seed is lost on the way.
    QVERIFY2(seed.toULongLong() > UINT32_MAX, qPrintable(seed));
    QVERIFY2(Control<QLabel>(Studio(), "lblSeme")->text().contains(seed),
             qPrintable(Control<QLabel>(Studio(), "lblSeme")->text()));
    // The seed drawn is shown in the label only; the field stays as the user left it.
    QVERIFY(Control<QLineEdit>(Studio(), "txtSeme")->text().isEmpty());
}

// As Ctrl+C in the terminal: the games before the first unfinished one, in
// the report, the CSV and the histograms, marked partial.
void StudioTest::fermaLeavesAPartialStudyOfTheFirstGames() {
    Open(kStopWin, kStopLoss);
    // A thousand million games cannot end before the click below, so the study is sure to be cut
    // short.
    Start(QStringLiteral("1000000000"), QStringLiteral("100000"), QStringLiteral("9"));
    // Waits for a finished game, since a study stopped sooner could have none to report.
    QVERIFY(RunEventLoopUntil([this] { return Studio().Study()->Progress().GamesDone > 0; },
                              kHangGuardMs));
    Control<QAbstractButton>(Studio(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
    QVERIFY(!Running());

    Save("cmdSalvaReport", PathOf("partial.json"));
    Save("cmdSalvaCsv", PathOf("partial.csv"));
    const QJsonObject report = ParseReport(ReadBytes(PathOf("partial.json")));
    QCOMPARE(report[QStringLiteral("partial")].toBool(), true);
    // Read as a 64-bit integer, and used below as the one count that the CSV, the histogram and
    // the table must agree with.
    const qint64 games = report[QStringLiteral("games")].toInteger();
    QVERIFY(games > 0 && games < 1000000000);
    QCOMPARE(report[QStringLiteral("games_requested")].toInteger(), 1000000000);
    // "Ferma" stops the exact answer too, unless it was already there.
    const QJsonObject exact = report[QStringLiteral("exact")].toObject();
    QVERIFY(exact[QStringLiteral("none")].toString() == QStringLiteral("stopped") ||
            exact.contains(QStringLiteral("ends")));
    // One line for the header and one for each game in the report, so no game past the cut has
    // slipped into the file.
    QCOMPARE(LineCount(ReadBytes(PathOf("partial.csv"))), games + 1);
    QCOMPARE(Control<THistogramView>(Studio(), "hstSaldoFinale")->Histogram().Count(),
             static_cast<uint64_t>(games));
    QCOMPARE(Number(TFigure::Games), static_cast<double>(games));
    QVERIFY(
        Control<QLabel>(Studio(), "lblAvanzamento")->text().contains(QStringLiteral("parziale")));
}

void StudioTest::badFieldsAreRefusedAndStartNothing_data() {
    QTest::addColumn<QString>("games");
    QTest::addColumn<QString>("spins");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("field");
    struct TRow {
        const char *Name, *Games, *Spins, *Seed, *Field;
    };
    // Each row has a single bad field, and the last column is the name the message must begin
    // with. The limits are tried one past the end: 18446744073709551616 is 2^64 and
    // 9223372036854775808 is 2^63. "12a" would pass if reading stopped at the first letter.
    const TRow rows[] = {
        {"no games", "0", "100000", "1", "Partite"},
        {"games empty", "", "100000", "1", "Partite"},
        {"letters in games", "12a", "100000", "1", "Partite"},
        {"negative games", "-5", "100000", "1", "Partite"},
        {"games past 64 bits", "18446744073709551616", "100000", "1", "Partite"},
        {"spins past int64", "10", "9223372036854775808", "1", "Boules massime"},
        {"no spins", "10", "0", "1", "Boules massime"},
        {"letters in spins", "10", "mille", "1", "Boules massime"},
        {"seed past 64 bits", "10", "100000", "18446744073709551616", "Seme"},
        {"negative seed", "10", "100000", "-1", "Seme"},
        {"letters in seed", "10", "100000", "sette", "Seme"},
    };
    for (const TRow& r : rows)
        QTest::newRow(r.Name) << QString::fromLatin1(r.Games) << QString::fromLatin1(r.Spins)
                              << QString::fromLatin1(r.Seed) << QString::fromLatin1(r.Field);
}

void StudioTest::badFieldsAreRefusedAndStartNothing() {
    QFETCH(QString, games);
    QFETCH(QString, spins);
    QFETCH(QString, seed);
    QFETCH(QString, field);
    Open(kStopWin, kStopLoss);
    Start(games, spins, seed);
    // No waiting is needed: the box was shown and answered during the click in Start.
    QCOMPARE(Answerer->Boxes().size(), 1);
    const TModalSeen box = Answerer->Boxes().first();
    // A refused field is told without an icon, unlike a failed save, which shows the critical one.
    QCOMPARE(box.Icon, QMessageBox::NoIcon);
    QCOMPARE(box.Title, kApplicationTitle);
    QVERIFY2(box.Text.startsWith(field + QLatin1Char(':')), qPrintable(box.Text));
    // The refusal must come before a study is made, so there is no object, no progress text and
    // nothing to save.
    QVERIFY(Studio().Study() == nullptr);
    QVERIFY(!Running());
    QVERIFY(Control<QLabel>(Studio(), "lblAvanzamento")->text().isEmpty());
    QVERIFY(!Control<QAbstractButton>(Studio(), "cmdSalvaReport")->isEnabled());
}

void StudioTest::failedSavesShowTheErrorBox() {
    Open(kStopWin, kStopLoss);
    Start(QStringLiteral("100"), QStringLiteral("100000"), QStringLiteral("1"));
    QVERIFY(WaitForTheEnd());
    // The directory "missing" does not exist, so the file cannot be opened for writing.
    const QString target = PathOf("missing/out");
    for (const char* button : {"cmdSalvaReport", "cmdSalvaCsv"}) {
        // Clears the boxes already seen, so that the count of one below holds for the second
        // button as well.
        Answerer->Forget();
        Save(button, target);
        QCOMPARE(Answerer->Boxes().size(), 1);
        QCOMPARE(Answerer->Boxes().first().Icon, QMessageBox::Critical);
        const QString text = Answerer->Boxes().first().Text;
        QVERIFY2(text.contains(target), qPrintable(text));
    }
    // A failed save must not create the directory either.
    QVERIFY(!QFileInfo::exists(PathOf("missing")));
}

// The study runs on threads of its own: the main window's 1 ms run goes on
// beside it, and the progress shows the games, the spins per second and,
// once games are gathered, the time left. How fast each of these comes is
// measured by bench/gui/studio_bench.
void StudioTest::mainWindowKeepsPlayingDuringAStudy() {
    // With stop levels this far away the main window's game does not reach its end during the
    // test.
    Open(1000000000, 1000000000);
    Control<QCheckBox>(Window(), "chkFerma")->setChecked(false);
    Control<QScrollBar>(Window(), "sb")->setValue(1);
    // A thousand spins at most keep each game short, so games are gathered soon and the time left
    // can be worked out, while their number keeps the study going.
    Start(QStringLiteral("1000000000"), QStringLiteral("1000"), QStringLiteral("3"));
    auto* progress = Control<QLabel>(Studio(), "lblAvanzamento");
    // Matches an ending such as "0:12:05 rimanenti"; hours may have more digits, minutes and
    // seconds have two.
    static const QRegularExpression timeLeft(QStringLiteral("\\d+:\\d\\d:\\d\\d rimanenti$"));
    QVERIFY2(RunEventLoopUntil([&] { return timeLeft.match(progress->text()).hasMatch(); },
                               kHangGuardMs),
             qPrintable(progress->text()));
    QVERIFY2(progress->text().contains(QStringLiteral("M boules/s")), qPrintable(progress->text()));

    // Both counts are taken before the main window's run starts, so what is added afterwards was
    // played with the two side by side.
    const int64_t before = Game().SpinCount;
    const uint64_t gamesBefore = Studio().Study()->Progress().GamesDone;
    Control<QAbstractButton>(Window(), "cmdSimula")->click();
    // Both go on: the window's spins and the study's games.
    QVERIFY2(RunEventLoopUntil(
                 [&] {
                     // Both conditions must hold at the same turn: a hundred more spins in the
                     // window and at least one more game in the study. If either side held up the
                     // other, the wait would run into the guard.
                     return Game().SpinCount >= before + 100 &&
                            Studio().Study()->Progress().GamesDone > gamesBefore;
                 },
                 kHangGuardMs),
             qPrintable(QStringLiteral("%1 spins").arg(Game().SpinCount - before)));
    QVERIFY(Control<QTimer>(Window(), "tmr")->isActive());
    QVERIFY(Running());
    QVERIFY(Control<QProgressBar>(Studio(), "pbPartite")->value() >= 0);

    // Both are stopped and the study's end is awaited, so that cleanup does not start with a study
    // still playing.
    Control<QAbstractButton>(Window(), "cmdStop")->click();
    Control<QAbstractButton>(Studio(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
}

// Under the Italian locale no word of the terminal's report shows, and
// numbers are grouped the Italian way; a language change shows them again in
// the new locale's way.
void StudioTest::theWindowSpeaksItsOwnLanguageNotTheTerminals() {
    // Set before the window opens, so its first texts are already written with Italian numbers.
    // Cleanup restores the locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Open(kStopWin, kStopLoss);
    Start(QStringLiteral("2000"), QStringLiteral("100000"), QStringLiteral("7"));
    QVERIFY(WaitForTheEnd());
    Save("cmdSalvaReport", PathOf("report.json"));
    // The exact column must be there, or its texts would be left out of the search below.
    QCOMPARE(Report().columnCount(), 4);

    // The terminal's own text for this study gives the words to look for.
    static const QRegularExpression word(QStringLiteral("[A-Za-z']{3,}"));
    // Gathers the words of three letters or more from the terminal's text. Shorter ones are left
    // out by the pattern, and upper and lower case count as different.
    QSet<QString> english;
    for (const QRegularExpressionMatch& match :
         word.globalMatch(QString::fromStdString(Studio().Study()->ReportText())))
        english.insert(match.captured());
    // Without these two words the set could be empty or wrong, and the search would then pass
    // without having looked for anything.
    QVERIFY(english.contains(QStringLiteral("Unfinished")) &&
            english.contains(QStringLiteral("Observed")));
    // Words Italian takes from English as they are.
    english.remove(QStringLiteral("standard"));
    QStringList mixed;
    for (const QString& text : TextsShown()) {
        // A path can hold English words of its own, such as the "report" in report.json.
        if (text.startsWith(PathOf(""))) continue; // the saved file's name
        for (const QRegularExpressionMatch& match : word.globalMatch(text))
            if (english.contains(match.captured())) mixed << text;
    }
    QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(QLatin1Char('|'))));

    auto* progress = Control<QLabel>(Studio(), "lblAvanzamento");
    QVERIFY2(progress->text().startsWith(QStringLiteral("Completato: 2.000 partite")),
             qPrintable(progress->text()));
    QCOMPARE(Text(TFigure::Games), QStringLiteral("2.000"));
    // Matches for example "97,35% (1.947)", which is 1947 games of 2000: a comma before the
    // decimals and a point between thousands.
    static const QRegularExpression italianShare(
        QStringLiteral("^\\d+,\\d\\d% \\(\\d+(\\.\\d{3})*\\)$"));
    QVERIFY2(italianShare.match(Text(TFigure::Won)).hasMatch(), qPrintable(Text(TFigure::Won)));

    // A new default locale is not announced to widgets, so the event is sent by hand. It is
    // handled before sendEvent returns, and the texts can be read at once. The words stay Italian
    // because only the locale has changed: 2.000 becomes 2,000 after the same "Completato".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&Studio(), &change);
    QVERIFY2(progress->text().startsWith(QStringLiteral("Completato: 2,000 partite")),
             qPrintable(progress->text()));
    QCOMPARE(Text(TFigure::Games), QStringLiteral("2,000"));
    // The same share in the other style, for example "97.35% (1,947)".
    static const QRegularExpression englishShare(
        QStringLiteral("^\\d+\\.\\d\\d% \\(\\d+(,\\d{3})*\\)$"));
    QVERIFY2(englishShare.match(Text(TFigure::Won)).hasMatch(), qPrintable(Text(TFigure::Won)));
}

// "Salva report" writes the page when the name asks for one, with the
// window's words; the same study's JSON stays what the terminal writes.
void StudioTest::saveReportAlsoWritesThePageInTheWindowsLanguage() {
    TTranslations translations;
    translations.Apply(TLanguage::Italian);
    Open(kStopWin, kStopLoss);
    Start(QStringLiteral("300"), QStringLiteral("100000"), QStringLiteral("11"));
    QVERIFY(WaitForTheEnd());
    // The ending of the name chooses the format: .html gives the page, .json further down gives
    // the report as data.
    Save("cmdSalvaReport", PathOf("studio.html"));
    const QString italian = QString::fromUtf8(ReadBytes(PathOf("studio.html")));
    QVERIFY(italian.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // Looks for the language mark, a title, words of the table, and the command with the values
    // typed, from which the study can be played again.
    for (const char* words : {"<html lang=\"it\">", "<h1>Studio</h1>", "Vinte", "Saldo finale",
                              "--games 300 --max-spins 100000 --seed 11"})
        QVERIFY2(italian.contains(QString::fromUtf8(words)), words);
    // The page must show its content without running any script.
    QVERIFY(!italian.contains(QStringLiteral("<script")));

    translations.Apply(TLanguage::English);
    // The change of language reaches the windows through posted events, which have to be delivered
    // before the next save. The study is not played again; only its words change.
    QCoreApplication::processEvents();
    Save("cmdSalvaReport", PathOf("study.html"));
    const QString english = QString::fromUtf8(ReadBytes(PathOf("study.html")));
    for (const char* words : {"<html lang=\"en\">", "<h1>Study</h1>", "Won", "Final balance"})
        QVERIFY2(english.contains(QString::fromUtf8(words)), words);
    // Puts Italian back, the language whose words the tests read on the window.
    translations.Apply(TLanguage::Italian);

    Save("cmdSalvaReport", PathOf("studio.json"));
    QVERIFY(ReadBytes(PathOf("studio.json")).startsWith("{"));
}

// Makes a full QApplication, which widgets need. The class is declared in a source file, so its
// moc output has to be included after it.
QTEST_MAIN(StudioTest)
#include "StudioTest.moc"
