// The compare window: the terminal's sweep JSON for the same grid, lists
// refused as the sweep refuses them in the window's language, a cell's
// settings given to the game as typing them would, kept by the journal, and
// "Ferma" keeping the cells done.
#include "UiTestSupport.h"

#include "session/JournalFiles.h"
#include "ui/GameKeeper.h"
#include "ui/Language.h"
#include "ui/SideWindows.h"
#include "ui/StudyFiguresModel.h"
#include "ui/SweepCellsModel.h"
#include "ui/WindowFields.h"
#include "ui/WindowStudy.h"
#include "ui/fmConfronto.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// The settings each window in these tests starts from. The tests then pick values that differ from
// them, such as a stake cap of 64 against 32 or a risk of 7 against 4, so that a change that
// failed to arrive shows.
constexpr int kStopWin = 30, kStopLoss = 200, kBaseStake = 1, kStakeCap = 32, kRisk = 4;

// A journal's entries as lines, apart from the generator's seed, which each
// window draws afresh.
class TJournalLines : public TJournalVisitor {
  public:
    // One line for each entry, in the order Replay gives them, so comparing two lists compares the
    // order of the entries too.
    QStringList Lines;

  private:
    // The seed's parameter has no name because it is dropped: two windows given the same settings
    // would otherwise never have equal lines. The settings follow the order of kSettings, joined
    // by spaces.
    void OnStart(const TRunSettings& settings, uint32_t) override {
        QStringList values;
        for (const TSettingInfo& info : kSettings)
            values << QString::number(settings[info.Setting]);
        Lines << QStringLiteral("start ") + values.join(QLatin1Char(' '));
    }
    // That a reseed happened is kept and its value is not, for the same reason as in OnStart.
    void OnReseed(uint32_t) override { Lines << QStringLiteral("reseed"); }
    void OnSpinFileOpened(std::string_view) override { Lines << QStringLiteral("file"); }
    void OnSpinFileClosed() override { Lines << QStringLiteral("file closed"); }
    void OnSpinFileLineSkipped() override { Lines << QStringLiteral("line skipped"); }
    // The number alone stands for a spin; its kind is left out of the comparison.
    void OnSpin(TSpinKind, int32_t number) override { Lines << QString::number(number); }
    void OnUndo() override { Lines << QStringLiteral("undo"); }
    // Index 2 with value 64, for example, gives "setting 2 = 64". Unlike the seed, both are kept,
    // since they are what the two ways of changing settings must agree on.
    void OnSettingChanged(int index, int32_t value) override {
        Lines << QStringLiteral("setting %1 = %2").arg(index).arg(value);
    }
};

// What a change of settings leaves behind.
struct TSettingsLeft {
    // Taken from the running game, while File is what the settings file then holds and Journal
    // what the journal has recorded. A change can reach one of the three and miss another, so they
    // are compared one by one.
    TRunSettings Game;
    QByteArray File;
    QStringList Journal;
};

// The lists typed in the window's boxes, by the setting's option.
using TLists = QList<QPair<QString, QString>>;
// The texts typed in the window's boxes, by the box's name.
using TBoxes = QList<QPair<QString, QString>>;

} // namespace

// QTest runs the private slots as tests, apart from init and cleanup, which it calls around each
// test function and each data row, and the _data slots, which supply the rows. One object serves
// the whole run, so a member keeps its value from row to row unless cleanup resets it.
class ConfrontoTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void jsonIsTheSweeps_data();
    void jsonIsTheSweeps();
    void badGridsAreRefused_data();
    void badGridsAreRefused();
    void exactFiguresShowBeforeTheGamesEnd();
    void pageOfExactFiguresWithoutGames();
    void cellOfNoGamesShowsNoEstimate();
    void usaSetsTheGamesSettingsAsTyping();
    void usaLeavesWhatTypingLeaves();
    void fermaKeepsTheCellsDone();

  private:
    // Valid only once Open, or a test itself, has set ConfrontoPtr.
    TfrmConfronto& Confronto() { return *ConfrontoPtr; }
    QString PathOf(const char* name) const {
        return Files.path() + QLatin1Char('/') + QLatin1String(name);
    }
    void Open();
    void Type(const TLists& lists, const QString& games, const QString& spins, const QString& seed,
              int method);
    bool WaitForTheEnd();
    // The main window's risk slider at `risk`, as the next painted frame
    // shows it.
    void AwaitRisk(int risk);
    QByteArray RunSim(const QStringList& args);

    // The main window with its journal, the changes `change` makes, and what
    // they leave.
    TSettingsLeft SettingsLeftBy(const std::function<void()>& change);
    QStringList JournalLines() const;

    // Lives as long as the test object, so rows share it: each row of jsonIsTheSweeps writes its
    // window.json to the same path.
    QTemporaryDir Files;
    // The folder that stands as XDG_STATE_HOME, where the journal is written. SettingsLeftBy makes
    // it; in tests that do not call that it stays null.
    std::unique_ptr<QTemporaryDir> State;
    // Made with a reference to the main window, so it is reset before that window is taken down.
    std::unique_ptr<TGameKeeper> Keeper;
    // Not owned: it comes from the main window's side windows and must be cleared before that
    // window goes.
    TfrmConfronto* ConfrontoPtr = nullptr;
};

// No window is opened here, so a test can still choose the language or write settings before it
// opens one.
void ConfrontoTest::init() {
    Prepare();
}

// The order matters: first the borrowed pointer, then the keeper, then the window the keeper was
// made with, and last the state folder, once nothing is left that could write to it.
void ConfrontoTest::cleanup() {
    ConfrontoPtr = nullptr;
    Keeper.reset();
    TearDown();
    State.reset();
}

void ConfrontoTest::Open() {
    // Written before the window opens, so that the game starts from these values and not from
    // defaults.
    Settings->WriteValues(kStopWin, kStopLoss, kBaseStake, kStakeCap, kRisk);
    OpenWindow();
    Control<QAction>(Window(), "Confronto1")->trigger();
    ConfrontoPtr = Window().SideWindows().Confronto();
    QVERIFY(ConfrontoPtr && ConfrontoPtr->isVisible());
    // QLocale() is the default locale, so the expected title follows the language in force when
    // the window opens. A test that wants another language applies it before calling Open.
    QVERIFY(Confronto().windowTitle().startsWith(QLocale().language() == QLocale::English
                                                     ? QStringLiteral("Compare")
                                                     : QStringLiteral("Confronto")));
}

// Fills the boxes and starts the comparison without waiting for its end. `method` is the index in
// cmbMetodo: 0 is the automatic method, 1 the manual one. A setting with no list keeps the text
// its box already has.
void ConfrontoTest::Type(const TLists& lists, const QString& games, const QString& spins,
                         const QString& seed, int method) {
    for (const auto& [option, list] : lists) {
        // The box's name is derived from the option: "--stake-cap" loses its first two characters,
        // its dash becomes an underscore, and the result is "txt_stake_cap". The option is copied
        // first because remove and replace change the string in place.
        const QString name = QStringLiteral("txt_") + QString(option).remove(0, 2).replace(
                                                          QLatin1Char('-'), QLatin1Char('_'));
        Control<QLineEdit>(Confronto(), name.toLatin1().constData())->setText(list);
    }
    Control<QLineEdit>(Confronto(), "txtPartite")->setText(games);
    Control<QLineEdit>(Confronto(), "txtBoules")->setText(spins);
    Control<QLineEdit>(Confronto(), "txtSeme")->setText(seed);
    Control<QComboBox>(Confronto(), "cmbMetodo")->setCurrentIndex(method);
    // Clicked last, since the run takes its grid from the boxes as they stand at this moment.
    Control<QAbstractButton>(Confronto(), "cmdAvvia")->click();
}

// The start button being enabled again is the sign that the run is over. The button is asked once
// more after the wait, so the result tells its real state and callers can put it in a QVERIFY.
bool ConfrontoTest::WaitForTheEnd() {
    const auto ended = [this] {
        return Control<QAbstractButton>(Confronto(), "cmdAvvia")->isEnabled();
    };
    AwaitSignalUntil(Confronto(), &TfrmConfronto::ComparisonEnded, ended);
    return ended();
}

void ConfrontoTest::AwaitRisk(int risk) {
    // The controls are written when the display is next painted.
    auto* slider = Control<QSlider>(Window(), "tb");
    AwaitSignalUntil(*Control<QTimer>(Window(), "tmrPaint"), &QTimer::timeout,
                     [slider, risk] { return slider->value() == risk; });
}

// The program's path is a macro, fixed when the test is built. The caller parses the returned
// bytes as a JSON report.
QByteArray ConfrontoTest::RunSim(const QStringList& args) {
    return RunProgram(QStringLiteral(TERZINE_SIM_PATH), args);
}

// `cells` is the product of the lengths of the lists, worked out by hand in each row, so that the
// table's row count is checked against something other than the report.
void ConfrontoTest::jsonIsTheSweeps_data() {
    QTest::addColumn<TLists>("lists");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("games");
    const auto list = [](const char* option, const char* values) {
        return qMakePair(QString::fromLatin1(option), QString::fromLatin1(values));
    };
    // A range includes both ends: 3..5 gives 3, 4 and 5, so three cells.
    QTest::newRow("one list") << TLists{list("--risk", "3..5")} << 0 << 3 << QStringLiteral("60");
    QTest::newRow("two lists") << TLists{list("--stake-cap", "16,32"), list("--risk", "2,6")} << 0
                               << 4 << QStringLiteral("60");
    // Two stop wins, two stake caps and four risks (1, 2, 3 and 8) make 2 x 2 x 4 = 16 cells. The
    // last list mixes a range with a single value.
    QTest::newRow("three lists") << TLists{list("--stop-win", "20,40"),
                                           list("--stake-cap", "16,32"), list("--risk", "1..3,8")}
                                 << 0 << 16 << QStringLiteral("60");
    // With no list typed, every box holds one value and the grid is one cell. The checks of the
    // table's figures are skipped for this row.
    QTest::newRow("a single cell") << TLists{} << 0 << 1 << QStringLiteral("60");
    // No games: the exact figures alone, as `sweep --games 0 --exact` gives them.
    QTest::newRow("exact figures alone")
        << TLists{list("--stake-cap", "16,32"), list("--risk", "2..4")} << 0 << 6
        << QStringLiteral("0");
    // This method has no exact figures, so here the table's exact cells must be empty.
    QTest::newRow("manual method")
        << TLists{list("--risk", "2,6")} << 1 << 2 << QStringLiteral("60");
}

// Runs one grid twice, through the window and through terzine-sim, and compares the two reports;
// then holds the table against the window's report.
void ConfrontoTest::jsonIsTheSweeps() {
    QFETCH(TLists, lists);
    QFETCH(int, method);
    QFETCH(int, cells);
    QFETCH(QString, games);
    Open();
    // The spins and the seed are written again in the arguments below. Both places must change
    // together, or the two runs play different games.
    Type(lists, games, QStringLiteral("3000"), QStringLiteral("77"), method);
    QVERIFY(WaitForTheEnd());
    QVERIFY(Answerer->Boxes().isEmpty());
    // The answer is queued before the click that opens the file dialog, and AllAnswersUsed
    // afterwards proves that the dialog was really shown.
    Answerer->ThenChooseFile(PathOf("window.json"));
    Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->click();
    QVERIFY(Answerer->AllAnswersUsed());

    // The settings without a list come from the file the window was opened with, so both sides
    // fill the rest of the grid from the same values.
    QStringList args{QStringLiteral("sweep"),
                     QStringLiteral("--games"),
                     games,
                     QStringLiteral("--max-spins"),
                     QStringLiteral("3000"),
                     QStringLiteral("--seed"),
                     QStringLiteral("77"),
                     QStringLiteral("--method"),
                     QLatin1String(method == 0 ? "auto" : "manual"),
                     QStringLiteral("--settings"),
                     Settings->FilePath()};
    // The window's lists go in the order of its boxes, the settings' order.
    for (const char* option :
         {"--stop-win", "--stop-loss", "--base-stake", "--stake-cap", "--risk"})
        for (const auto& [typed, values] : lists)
            if (typed == QLatin1String(option)) args << typed << values;
    args << QStringLiteral("--quiet") << QStringLiteral("--json") << QStringLiteral("--exact");
    const QJsonObject terminal = ParseReport(RunSim(args));
    const QJsonObject window = ParseReport(ReadBytes(PathOf("window.json")));
    // How long a run took differs each time, so the timings are taken out of both reports before
    // they are compared.
    QCOMPARE(WithoutTimings(window), WithoutTimings(terminal));

    const auto& model = *Control<QTableView>(Confronto(), "tblCelle")->model();
    QCOMPARE(model.rowCount(), cells);
    if (cells > 1) {
        // The table shows the report's figures, the exact beside the estimate.
        const auto* shown = dynamic_cast<const TSweepCellsModel*>(&model);
        // The column numbers come from this model's own methods, so the test stops here if the
        // table holds another kind of model.
        QVERIFY(shown);
        // The last cell of the report is held against the last row of the table, which also checks
        // that both end with the same cell.
        const QJsonObject last = window[QStringLiteral("cells")].toArray().last().toObject();
        const QJsonValue won = last[QStringLiteral("ends")][QStringLiteral("won")];
        const QVariant value = model.index(cells - 1, shown->ValueColumn(TSweepFigure::WonPercent))
                                   .data(TSweepCellsModel::kNumberRole);
        // Without games the estimate is no number, and its column is hidden.
        QCOMPARE(value.isValid(), games != QLatin1String("0"));
        // The report gives a share and the table a percentage: a share of 0.25 must show as 25.
        if (value.isValid())
            QCOMPARE(value.toDouble(), 100 * won[QStringLiteral("share")].toDouble());
        const QVariant exact = model.index(cells - 1, shown->ExactColumn(TSweepFigure::WonPercent))
                                   .data(TSweepCellsModel::kNumberRole);
        QCOMPARE(exact.isValid(), method == 0);
        const auto* table = Control<QTableView>(Confronto(), "tblCelle");
        QCOMPARE(table->isColumnHidden(shown->ValueColumn(TSweepFigure::WonPercent)),
                 !value.isValid());
        // The exact column stays visible under the manual method too, where its cells are empty.
        QVERIFY(!table->isColumnHidden(shown->ExactColumn(TSweepFigure::WonPercent)));
        if (exact.isValid())
            QCOMPARE(exact.toDouble(),
                     100 * last[QStringLiteral("exact")][QStringLiteral("ends")]
                               [QStringLiteral("won")][QStringLiteral("probability")]
                                   .toDouble());
    }
    // Checked for every row, the single cell included: the label speaks of proof with the
    // automatic method and of estimates alone with the manual one.
    const QString proof = Control<QLabel>(Confronto(), "lblProva")->text();
    QVERIFY2(proof.contains(method == 0 ? QStringLiteral("provano") : QStringLiteral("Solo stime")),
             qPrintable(proof));
}

// The boxes are given here by their object names, not by option, so that a row can also fill
// txtPartite, which is no setting.
void ConfrontoTest::badGridsAreRefused_data() {
    QTest::addColumn<TBoxes>("boxes");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");
    struct TRow {
        const char* Name;
        TBoxes Boxes;
        bool English;
        const char* Message;
        // Last and with a default, so that a row that leaves it out uses the automatic method.
        int Method = 0;
    };
    const auto box = [](const char* name, const char* text) {
        return qMakePair(QString::fromLatin1(name), QString::fromUtf8(text));
    };
    // Two lists whose product passes the sweep's limit.
    const TBoxes tooManyCells{box("txt_stop_win", "1..400"), box("txt_stop_loss", "1..400")};
    // The rows with too many cells make 400 x 400 = 160,000 of them, over the limit of 100,000.
    // The message names the stop loss because the stop win's list alone gives 400, and it is the
    // second list that passes the limit.
    const TRow rows[] = {
        {"empty item", {box("txt_risk", "1,,2")}, true, "Risk level: '1,,2' has an empty item"},
        {"empty item, Italian",
         {box("txt_risk", "1,,2")},
         false,
         "Livello di rischio: '1,,2' ha un elemento vuoto"},
        {"empty box", {box("txt_stop_loss", " ")}, true, "Stop loss: write a value or a list"},
        {"empty box, Italian",
         {box("txt_stop_loss", "")},
         false,
         "Stoploss: scrivere un valore o una lista"},
        {"not a range",
         {box("txt_risk", "1..2..3")},
         true,
         "Risk level: '1..2..3' is not a range a..b"},
        {"reversed range",
         {box("txt_stake_cap", "64..16")},
         true,
         "Stake cap: the range '64..16' is reversed; write 16..64"},
        {"reversed range, Italian",
         {box("txt_stake_cap", "64..16")},
         false,
         "Max puntata tappero: l'intervallo '64..16' è rovesciato; scrivere 16..64"},
        {"given twice", {box("txt_base_stake", "1,2,1")}, true, "Base stake: 1 is given twice"},
        {"not a number",
         {box("txt_stop_win", "10,x")},
         true,
         "Stop win: 'x' is not a whole number from 1 to 2,147,483,647"},
        {"outside the control's range",
         {box("txt_risk", "0..3")},
         true,
         "Risk level: '0' is not a whole number from 1 to 10"},
        {"outside the control's range, Italian",
         {box("txt_stake_cap", "16,501")},
         false,
         "Max puntata tappero: '501' non è un numero intero da 0 a 500"},
        {"too many cells", tooManyCells, true,
         "Stop loss: with this list the grid has more than 100,000 cells"},
        {"too many cells, Italian", tooManyCells, false,
         "Stoploss: con questa lista la griglia ha più di 100.000 celle"},
        {"no games, manual method",
         {box("txtPartite", "0")},
         true,
         "With 0 games per cell only the exact figures are compared, and the manual method has "
         "none: play at least one game per cell, or choose the automatic method.",
         1},
        {"no games, manual method, Italian",
         {box("txtPartite", "0")},
         false,
         "Con 0 partite per cella si confrontano le sole cifre esatte, che il metodo manuale non "
         "ha: giocare almeno una partita per cella, o scegliere il metodo automatico.",
         1},
    };
    // The messages are read as UTF-8 because the Italian ones hold accented letters.
    for (const TRow& r : rows)
        QTest::newRow(r.Name) << r.Boxes << r.Method << r.English << QString::fromUtf8(r.Message);
}

// Nothing runs: no comparison starts and nothing can be saved.
void ConfrontoTest::badGridsAreRefused() {
    QFETCH(TBoxes, boxes);
    QFETCH(int, method);
    QFETCH(bool, english);
    QFETCH(QString, message);
    TTranslations translations;
    // Applied before Open, so that the window is built in the language whose message is expected.
    translations.Apply(english ? TLanguage::English : TLanguage::Italian);
    Open();
    // Written box by box and not through Type, which would also overwrite the games, the spins and
    // the seed.
    for (const auto& [name, text] : boxes)
        Control<QLineEdit>(Confronto(), name.toLatin1().constData())->setText(text);
    Control<QComboBox>(Confronto(), "cmbMetodo")->setCurrentIndex(method);
    Control<QAbstractButton>(Confronto(), "cmdAvvia")->click();
    // Exactly one message: the grid is refused at the first fault found, with no second box after
    // it.
    QCOMPARE(Answerer->Boxes().size(), 1);
    QCOMPARE(Answerer->Boxes().first().Text, message);
    QVERIFY(Confronto().Comparison() == nullptr);
    QVERIFY(!Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->isEnabled());
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdAvvia")->isEnabled());
    // The window is closed while its own language still holds. Italian is then put back because
    // other tests look for Italian words, such as "Interrotto".
    CloseWindow();
    translations.Apply(TLanguage::Italian);
}

// Each cell's answer reaches the table as it is solved, long before its
// games are played: the games here would take hours.
void ConfrontoTest::exactFiguresShowBeforeTheGamesEnd() {
    Open();
    // A hundred million games for each of three cells, so that the games are surely still running
    // when the exact figures are read.
    Type({{QStringLiteral("--risk"), QStringLiteral("2..4")}}, QStringLiteral("100000000"),
         QStringLiteral("3000"), QStringLiteral("9"), 0);
    const auto& model = *Control<QTableView>(Confronto(), "tblCelle")->model();
    const auto* shown = dynamic_cast<const TSweepCellsModel*>(&model);
    QVERIFY(shown);
    QCOMPARE(model.rowCount(), 3);
    const int exact = shown->ExactColumn(TSweepFigure::LostPercent);
    // Looks at all three rows, since a change of data may concern one cell while the others are
    // still unsolved.
    AwaitSignalUntil(model, &QAbstractItemModel::dataChanged, [&] {
        for (int row = 0; row < 3; ++row)
            if (!model.index(row, exact).data(TSweepCellsModel::kNumberRole).isValid())
                return false;
        return true;
    });
    // Shows that the figures came during the run and not with its end.
    QVERIFY(!Confronto().Comparison()->Finished());
    QCOMPARE(Confronto().Comparison()->ExactCellsDone(), 3u);
    // FigureExact reads a whole cell, so one is made that carries nothing but the exact answer.
    // Row and cell numbers are the same here.
    for (int row = 0; row < 3; ++row) {
        TSweepCell solved;
        solved.Exact = Confronto().Comparison()->ExactOf(static_cast<uint64_t>(row));
        QCOMPARE(model.index(row, exact).data(TSweepCellsModel::kNumberRole).toDouble(),
                 *FigureExact(TSweepFigure::LostPercent, solved));
    }
    // The games are stopped, not awaited, and the end is then waited for so that the test does not
    // leave with a comparison still running.
    Control<QAbstractButton>(Confronto(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
}

// A sweep's page charts games; without them the window says so and writes
// nothing.
// With no games, the page is the sweep's page of exact figures alone, in the
// window's language.
void ConfrontoTest::pageOfExactFiguresWithoutGames() {
    Open();
    Type({{QStringLiteral("--risk"), QStringLiteral("2,3")}}, QStringLiteral("0"),
         QStringLiteral("2000"), QStringLiteral("1"), 0);
    QVERIFY(WaitForTheEnd());
    Answerer->ThenChooseFile(PathOf("page.html"));
    Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->click();
    // Having no games is no reason to refuse the page: no message appears and the file must be
    // there to open.
    QVERIFY(Answerer->Boxes().isEmpty());
    QFile page(PathOf("page.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    QVERIFY(text.contains(QStringLiteral("Nessuna partita giocata")));
    QVERIFY(text.contains(QStringLiteral("--games 0")));
    QVERIFY(text.contains(QStringLiteral("--exact")));
}

// A cell of no games has no estimate to show: the chosen cell's figures are
// its exact ones alone, as its row in the cells' table.
void ConfrontoTest::cellOfNoGamesShowsNoEstimate() {
    Open();
    Type({{QStringLiteral("--risk"), QStringLiteral("2,3")}}, QStringLiteral("0"),
         QStringLiteral("2000"), QStringLiteral("1"), 0);
    QVERIFY(WaitForTheEnd());
    // tblCella shows the figures of the chosen cell; tblCelle, one letter away, lists all the
    // cells.
    const auto* table = Control<QTableView>(Confronto(), "tblCella");
    const QAbstractItemModel& figures = *table->model();
    QVERIFY(figures.rowCount() > 0);
    QVERIFY(table->isColumnHidden(TStudyFiguresModel::kValueColumn));
    QVERIFY(table->isColumnHidden(TStudyFiguresModel::kIntervalColumn));
    QVERIFY(!table->isColumnHidden(TStudyFiguresModel::kExactColumn));
    // Gathers the names of the figures without an exact value, so that a failure says which one is
    // missing and not just that one is.
    QStringList empty;
    for (int row = 0; row < figures.rowCount(); ++row)
        if (figures.index(row, TStudyFiguresModel::kExactColumn).data().toString().isEmpty())
            empty << figures.index(row, TStudyFiguresModel::kFigureColumn).data().toString();
    QCOMPARE(empty, QStringList());
    // The won share reads as the cells' table has it.
    const auto& cells = dynamic_cast<const TSweepCellsModel&>(
        *Control<QTableView>(Confronto(), "tblCelle")->model());
    // No row has been selected, so the figures are those of the first cell, row 0. The cells'
    // table has percentages and this one fractions, hence the division: 25 there is 0.25 here.
    for (int row = 0; row < figures.rowCount(); ++row)
        if (figures.index(row, 0).data(TStudyFiguresModel::kFigureRole).toInt() ==
            static_cast<int>(TFigure::Won))
            QCOMPARE(figures.index(row, TStudyFiguresModel::kExactColumn)
                         .data(TStudyFiguresModel::kNumberRole)
                         .toDouble(),
                     cells.index(0, cells.ExactColumn(TSweepFigure::WonPercent))
                             .data(TSweepCellsModel::kNumberRole)
                             .toDouble() /
                         100);
}

// The chosen cell's settings reach the game, its controls, the settings file
// and the journal, which a window that dies plays back.
void ConfrontoTest::usaSetsTheGamesSettingsAsTyping() {
    Open();
    Type({{QStringLiteral("--stake-cap"), QStringLiteral("16,64")},
          {QStringLiteral("--risk"), QStringLiteral("2,7")}},
         QStringLiteral("20"), QStringLiteral("500"), QStringLiteral("3"), 0);
    QVERIFY(WaitForTheEnd());
    auto* cells = Control<QTableView>(Confronto(), "tblCelle");
    // Two caps and two risks make four rows, counted from 0. Row 3 is the last, with the last
    // value of each list: a cap of 64 and a risk of 7.
    cells->selectRow(3);
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdUsa")->isEnabled());
    Control<QAbstractButton>(Confronto(), "cmdUsa")->click();
    QCOMPARE(Game().StakeCap, 64);
    QCOMPARE(Game().RiskLevel, 7);
    // The stop win had no list, so it must come through unchanged.
    QCOMPARE(Game().StopWin, kStopWin);
    AwaitRisk(7);
    QCOMPARE(Control<QSpinBox>(Window(), "udMaxPuntata")->value(), 64);
    // Settings are read back by their place in the file: 5 is the stake cap and 6 the risk.
    QCOMPARE(Settings->Value(5), std::optional<int>(64));
    QCOMPARE(Settings->Value(6), std::optional<int>(7));
    // The compare window's own boxes follow the game where they held its value.
    QCOMPARE(Control<QLineEdit>(Confronto(), "txt_stop_win")->text(), QString::number(kStopWin));
}

void ConfrontoTest::fermaKeepsTheCellsDone() {
    Open();
    // Held inside its third cell, so that "Ferma" lands there however fast
    // the machine, and the two cells before it are whole.
    constexpr uint64_t kCellGames = 2000;
    // Holds the run after 2 x 2000 + 1000 = 5000 games, the middle of the third cell. It must be
    // set before Type, which starts the run.
    Confronto().HoldAfterGamesForTests(2 * kCellGames + kCellGames / 2);
    Type({{QStringLiteral("--risk"), QStringLiteral("1..10")}}, QString::number(kCellGames),
         QStringLiteral("100000"), QStringLiteral("5"), 1);
    // The games gathered up to the hold, less the chunk that holds it, are
    // past the second cell.
    AwaitSignalUntil(*Control<QTimer>(Confronto(), "tmrProgress"), &QTimer::timeout, [this] {
        return Confronto().Comparison()->Progress().GamesDone > 2 * kCellGames;
    });
    Control<QAbstractButton>(Confronto(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
    const TSweepOutcome outcome = Confronto().Comparison()->SweepOutcome();
    QVERIFY(outcome.Interrupted);
    // Two whole cells and the one under way. The seven cells of the ten that never started are
    // left out, not reported as empty.
    QCOMPARE(outcome.Cells.size(), 3u);
    const auto& model = *Control<QTableView>(Confronto(), "tblCelle")->model();
    QCOMPARE(model.rowCount(), static_cast<int>(outcome.Cells.size()));
    // Written as i + 1 < size because size is unsigned: size - 1 would wrap round on an empty
    // list.
    for (size_t i = 0; i + 1 < outcome.Cells.size(); ++i)
        QVERIFY(!outcome.Cells[i].Summary.Partial);
    // The stopped cell is marked as the sweep's report marks it.
    if (outcome.Cells.back().Summary.Partial)
        QVERIFY(model.index(model.rowCount() - 1, 0).data().toString().endsWith(QLatin1Char('*')));
    // A stopped comparison can still be saved, with the cells it has.
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->isEnabled());
    QVERIFY(Control<QLabel>(Confronto(), "lblAvanzamento")
                ->text()
                .startsWith(QStringLiteral("Interrotto")));
}

// Reads the journal from the state folder while the game is still open. There must be exactly one,
// or it would be unclear whose entries these are.
QStringList ConfrontoTest::JournalLines() const {
    const QDir folder(State->path() + QStringLiteral("/terzine"));
    const QStringList journals = folder.entryList({QStringLiteral("game-*.journal")}, QDir::Files);
    // Ends the whole program, because QVERIFY returns without a value and so cannot be used in a
    // function that returns one.
    if (journals.size() != 1) qFatal("expected one journal, found %lld", journals.size());
    TJournalLines lines;
    ReadJournalFile(LocalPath(folder.filePath(journals.first()))).Replay(lines);
    return lines.Lines;
}

// Can be called more than once in a test: it first takes down what is open, in the order cleanup
// uses, then starts from the same settings each time, so that the results differ only by what
// `change` did.
TSettingsLeft ConfrontoTest::SettingsLeftBy(const std::function<void()>& change) {
    ConfrontoPtr = nullptr;
    Keeper.reset();
    TearDown();
    Prepare();
    // A new folder for each call, so that JournalLines finds this window's journal and not also
    // the previous one's.
    State = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", State->path().toLocal8Bit());
    Settings->WriteValues(kStopWin, kStopLoss, kBaseStake, kStakeCap, kRisk);
    WindowPtr = std::make_unique<TfrmMain>();
    // Made after the window it watches and before `change` runs, so that the journal has the
    // changes.
    Keeper = std::make_unique<TGameKeeper>(Window(), std::nullopt);
    Window().show();
    change();
    // Read with the window and its keeper still alive: the file and the journal must already hold
    // the changes, without waiting for the window to close.
    return {TRunSettings::From(Game()), Settings->Read(), JournalLines()};
}

// "Usa queste impostazioni" changes the game, its settings file and its
// journal as typing the same values into the main window's controls does,
// and a window that dies afterwards comes back with them.
void ConfrontoTest::usaLeavesWhatTypingLeaves() {
    // The order of these three changes matters, since the journals are compared line by line: stop
    // loss, then cap, then risk.
    const TSettingsLeft typed = SettingsLeftBy([this] {
        Control<QLineEdit>(Window(), "txtStoploss")->setText(QStringLiteral("300"));
        Control<QAbstractButton>(Window(), "cmdSL")->click();
        auto* cap = Control<QLineEdit>(Window(), "txtMaxPuntata");
        // Without the selection the new digits would be put in among those already there instead
        // of replacing them.
        cap->selectAll();
        cap->insert(QStringLiteral("64"));
        Control<QSlider>(Window(), "tb")->setValue(7);
    });
    const TSettingsLeft used = SettingsLeftBy([this] {
        // Opens the compare window from the main window that SettingsLeftBy made; Open would make
        // another one.
        Control<QAction>(Window(), "Confronto1")->trigger();
        ConfrontoPtr = Window().SideWindows().Confronto();
        Type({{QStringLiteral("--stop-loss"), QStringLiteral("200,300")},
              {QStringLiteral("--stake-cap"), QStringLiteral("16,64")},
              {QStringLiteral("--risk"), QStringLiteral("2,7")}},
             QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("1"), 0);
        QVERIFY(WaitForTheEnd());
        // Three lists of two values make eight rows, and row 7 is the last: stop loss 300, cap 64,
        // risk 7. No games are played, as the exact figures are enough to choose a cell.
        Control<QTableView>(Confronto(), "tblCelle")->selectRow(7);
        Control<QAbstractButton>(Confronto(), "cmdUsa")->click();
    });
    // Checked against plain numbers first, because two ways that both changed nothing would also
    // be equal to each other.
    QCOMPARE(used.Game.StopLoss, 300);
    QCOMPARE(used.Game.StakeCap, 64);
    QCOMPARE(used.Game.RiskLevel, 7);
    QVERIFY(used.Game == typed.Game);
    QCOMPARE(used.File, typed.File);
    QCOMPARE(used.Journal, typed.Journal);

    // The window dies with spins played, and its settings file is lost with
    // it: the journal alone brings the settings back.
    ClickNumbers(Window(), {4, 17, 9});
    ConfrontoPtr = nullptr;
    Keeper.reset();
    CloseWindow();
    // The file gets the starting values back, a stop loss of 200, a cap of 32 and a risk of 4, so
    // that finding 300, 64 and 7 later can be due to the journal alone.
    Settings->WriteValues(kStopWin, kStopLoss, kBaseStake, kStakeCap, kRisk);
    Answerer->Forget();
    // Queued before the new window and keeper are made, because the message box appears while they
    // start. Its default button is the one that brings the game back.
    Answerer->Then(
        [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->defaultButton()->click(); });
    WindowPtr = std::make_unique<TfrmMain>();
    Keeper = std::make_unique<TGameKeeper>(Window(), std::nullopt);
    Window().show();
    QVERIFY(Answerer->AllAnswersUsed());
    QVERIFY(TRunSettings::From(Game()) == used.Game);
    AwaitRisk(7);
    QCOMPARE(Control<QSpinBox>(Window(), "udMaxPuntata")->value(), 64);
}

// Q_OBJECT stands in a .cpp here, so the code moc generates for the class is included after it.
QTEST_MAIN(ConfrontoTest)
#include "ConfrontoTest.moc"
