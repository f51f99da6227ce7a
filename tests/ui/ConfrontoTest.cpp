// The compare window: the terminal's sweep JSON for the same grid, lists
// refused as the sweep refuses them in the window's language, a cell's
// settings given to the game as typing them would, kept by the journal, and
// "Ferma" keeping the cells done.
#include "UiTestSupport.h"

#include "ui/Language.h"
#include "ui/SideWindows.h"
#include "ui/SweepCellsModel.h"
#include "ui/WindowStudy.h"
#include "ui/fmConfronto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

constexpr int kStopWin = 30, kStopLoss = 200, kBaseStake = 1, kStakeCap = 32, kRisk = 4;
// Only guards against a hang: the waits below end on what they wait for.
constexpr int kHangGuardMs = 90000;

QJsonObject ParseReport(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) qFatal("not a JSON report: %s", text.constData());
    return document.object();
}

// Everything but the figures that depend on the machine and the moment,
// the cells' own included.
QJsonObject WithoutTimings(QJsonObject report) {
    report.remove(QStringLiteral("performance"));
    QJsonArray cells;
    for (const QJsonValue& cell : report[QStringLiteral("cells")].toArray()) {
        QJsonObject kept = cell.toObject();
        kept.remove(QStringLiteral("performance"));
        cells.append(kept);
    }
    if (report.contains(QStringLiteral("cells"))) report[QStringLiteral("cells")] = cells;
    return report;
}

// The lists typed in the window's boxes, by the setting's option.
using TLists = QList<QPair<QString, QString>>;
// The texts typed in the window's boxes, by the box's name.
using TBoxes = QList<QPair<QString, QString>>;

} // namespace

class ConfrontoTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void jsonIsTheSweeps_data();
    void jsonIsTheSweeps();
    void badGridsAreRefused_data();
    void badGridsAreRefused();
    void usaSetsTheGamesSettingsAsTyping();
    void fermaKeepsTheCellsDone();

  private:
    TfrmConfronto& Confronto() { return *ConfrontoPtr; }
    QString PathOf(const char* name) const {
        return Files.path() + QLatin1Char('/') + QLatin1String(name);
    }
    void Open();
    void Type(const TLists& lists, const QString& games, const QString& spins, const QString& seed,
              int method);
    bool WaitForTheEnd();
    QByteArray RunSim(const QStringList& args);

    QTemporaryDir Files;
    TfrmConfronto* ConfrontoPtr = nullptr;
};

void ConfrontoTest::init() {
    Prepare();
}

void ConfrontoTest::cleanup() {
    ConfrontoPtr = nullptr;
    TearDown();
}

void ConfrontoTest::Open() {
    Settings->WriteValues(kStopWin, kStopLoss, kBaseStake, kStakeCap, kRisk);
    OpenWindow();
    Control<QAction>(Window(), "Confronto1")->trigger();
    ConfrontoPtr = Window().SideWindows().Confronto();
    QVERIFY(ConfrontoPtr && ConfrontoPtr->isVisible());
    QVERIFY(Confronto().windowTitle().startsWith(QLocale().language() == QLocale::English
                                                     ? QStringLiteral("Compare")
                                                     : QStringLiteral("Confronto")));
}

void ConfrontoTest::Type(const TLists& lists, const QString& games, const QString& spins,
                         const QString& seed, int method) {
    for (const auto& [option, list] : lists) {
        const QString name = QStringLiteral("txt_") + QString(option).remove(0, 2).replace(
                                                          QLatin1Char('-'), QLatin1Char('_'));
        Control<QLineEdit>(Confronto(), name.toLatin1().constData())->setText(list);
    }
    Control<QLineEdit>(Confronto(), "txtPartite")->setText(games);
    Control<QLineEdit>(Confronto(), "txtBoules")->setText(spins);
    Control<QLineEdit>(Confronto(), "txtSeme")->setText(seed);
    Control<QComboBox>(Confronto(), "cmbMetodo")->setCurrentIndex(method);
    Control<QAbstractButton>(Confronto(), "cmdAvvia")->click();
}

bool ConfrontoTest::WaitForTheEnd() {
    return RunEventLoopUntil(
        [this] { return Control<QAbstractButton>(Confronto(), "cmdAvvia")->isEnabled(); },
        kHangGuardMs);
}

QByteArray ConfrontoTest::RunSim(const QStringList& args) {
    QProcess sim;
    sim.start(QStringLiteral(TERZINE_SIM_PATH), args);
    if (!sim.waitForFinished(120000) || sim.exitStatus() != QProcess::NormalExit ||
        sim.exitCode() != 0)
        qFatal("terzine-sim failed: %s", sim.readAllStandardError().constData());
    return sim.readAllStandardOutput();
}

void ConfrontoTest::jsonIsTheSweeps_data() {
    QTest::addColumn<TLists>("lists");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("cells");
    const auto list = [](const char* option, const char* values) {
        return qMakePair(QString::fromLatin1(option), QString::fromLatin1(values));
    };
    QTest::newRow("one list") << TLists{list("--risk", "3..5")} << 0 << 3;
    QTest::newRow("two lists") << TLists{list("--stake-cap", "16,32"), list("--risk", "2,6")} << 0
                               << 4;
    QTest::newRow("three lists") << TLists{list("--stop-win", "20,40"),
                                           list("--stake-cap", "16,32"), list("--risk", "1..3,8")}
                                 << 0 << 16;
    QTest::newRow("a single cell") << TLists{} << 0 << 1;
    QTest::newRow("manual method") << TLists{list("--risk", "2,6")} << 1 << 2;
}

void ConfrontoTest::jsonIsTheSweeps() {
    QFETCH(TLists, lists);
    QFETCH(int, method);
    QFETCH(int, cells);
    Open();
    Type(lists, QStringLiteral("60"), QStringLiteral("3000"), QStringLiteral("77"), method);
    QVERIFY(WaitForTheEnd());
    QVERIFY(Answerer->Boxes().isEmpty());
    Answerer->ThenChooseFile(PathOf("window.json"));
    Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->click();
    QVERIFY(Answerer->AllAnswersUsed());

    QStringList args{QStringLiteral("sweep"),
                     QStringLiteral("--games"),
                     QStringLiteral("60"),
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
    QCOMPARE(WithoutTimings(window), WithoutTimings(terminal));

    const auto& model = *Control<QTableView>(Confronto(), "tblCelle")->model();
    QCOMPARE(model.rowCount(), cells);
    if (cells > 1) {
        // The table shows the report's figures, the exact beside the estimate.
        const auto* shown = dynamic_cast<const TSweepCellsModel*>(&model);
        QVERIFY(shown);
        const QJsonObject last = window[QStringLiteral("cells")].toArray().last().toObject();
        const int won = shown->ValueColumn(TSweepFigure::WonPercent);
        QCOMPARE(model.index(cells - 1, won).data(TSweepCellsModel::kNumberRole).toDouble(),
                 100 * last[QStringLiteral("ends")][QStringLiteral("won")][QStringLiteral("share")]
                           .toDouble());
        const QVariant exact = model.index(cells - 1, shown->ExactColumn(TSweepFigure::WonPercent))
                                   .data(TSweepCellsModel::kNumberRole);
        QCOMPARE(exact.isValid(), method == 0);
    }
    const QString proof = Control<QLabel>(Confronto(), "lblProva")->text();
    QVERIFY2(proof.contains(method == 0 ? QStringLiteral("provano") : QStringLiteral("Solo stime")),
             qPrintable(proof));
}

void ConfrontoTest::badGridsAreRefused_data() {
    QTest::addColumn<TBoxes>("boxes");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");
    struct TRow {
        const char* Name;
        TBoxes Boxes;
        bool English;
        const char* Message;
    };
    const auto box = [](const char* name, const char* text) {
        return qMakePair(QString::fromLatin1(name), QString::fromUtf8(text));
    };
    // Two lists whose product passes the sweep's limit.
    const TBoxes tooManyCells{box("txt_stop_win", "1..400"), box("txt_stop_loss", "1..400")};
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
    };
    for (const TRow& r : rows)
        QTest::newRow(r.Name) << r.Boxes << r.English << QString::fromUtf8(r.Message);
}

// Nothing runs: no comparison starts and nothing can be saved.
void ConfrontoTest::badGridsAreRefused() {
    QFETCH(TBoxes, boxes);
    QFETCH(bool, english);
    QFETCH(QString, message);
    TTranslations translations;
    translations.Apply(english ? TLanguage::English : TLanguage::Italian);
    Open();
    for (const auto& [name, text] : boxes)
        Control<QLineEdit>(Confronto(), name.toLatin1().constData())->setText(text);
    Control<QAbstractButton>(Confronto(), "cmdAvvia")->click();
    QCOMPARE(Answerer->Boxes().size(), 1);
    QCOMPARE(Answerer->Boxes().first().Text, message);
    QVERIFY(Confronto().Comparison() == nullptr);
    QVERIFY(!Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->isEnabled());
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdAvvia")->isEnabled());
    CloseWindow();
    translations.Apply(TLanguage::Italian);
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
    cells->selectRow(3);
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdUsa")->isEnabled());
    Control<QAbstractButton>(Confronto(), "cmdUsa")->click();
    QCOMPARE(Game().StakeCap, 64);
    QCOMPARE(Game().RiskLevel, 7);
    QCOMPARE(Game().StopWin, kStopWin);
    QVERIFY(RunEventLoopUntil([this] { return Control<QSlider>(Window(), "tb")->value() == 7; },
                              kHangGuardMs));
    QCOMPARE(Control<QSpinBox>(Window(), "udMaxPuntata")->value(), 64);
    QCOMPARE(Settings->Value(5), std::optional<int>(64));
    QCOMPARE(Settings->Value(6), std::optional<int>(7));
    // The compare window's own boxes follow the game where they held its value.
    QCOMPARE(Control<QLineEdit>(Confronto(), "txt_stop_win")->text(), QString::number(kStopWin));
}

void ConfrontoTest::fermaKeepsTheCellsDone() {
    Open();
    // Long games, so that "Ferma" lands inside the grid.
    Type({{QStringLiteral("--risk"), QStringLiteral("1..10")}}, QStringLiteral("200000"),
         QStringLiteral("100000"), QStringLiteral("5"), 1);
    QVERIFY(RunEventLoopUntil(
        [this] {
            const TStudyProgress progress = Confronto().Comparison()->Progress();
            return progress.GamesDone > 200000;
        },
        kHangGuardMs));
    Control<QAbstractButton>(Confronto(), "cmdFerma")->click();
    QVERIFY(WaitForTheEnd());
    const TSweepOutcome outcome = Confronto().Comparison()->SweepOutcome();
    QVERIFY(outcome.Interrupted);
    QVERIFY(!outcome.Cells.empty());
    QVERIFY(outcome.Cells.size() < 10);
    const auto& model = *Control<QTableView>(Confronto(), "tblCelle")->model();
    QCOMPARE(model.rowCount(), static_cast<int>(outcome.Cells.size()));
    for (size_t i = 0; i + 1 < outcome.Cells.size(); ++i)
        QVERIFY(!outcome.Cells[i].Summary.Partial);
    // The stopped cell is marked as the sweep's report marks it.
    if (outcome.Cells.back().Summary.Partial)
        QVERIFY(model.index(model.rowCount() - 1, 0).data().toString().endsWith(QLatin1Char('*')));
    QVERIFY(Control<QAbstractButton>(Confronto(), "cmdSalvaReport")->isEnabled());
    QVERIFY(Control<QLabel>(Confronto(), "lblAvanzamento")
                ->text()
                .startsWith(QStringLiteral("Interrotto")));
}

QTEST_MAIN(ConfrontoTest)
#include "ConfrontoTest.moc"
