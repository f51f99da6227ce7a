/*
 * Builds the window that compares settings, runs its background job and shows what the job finds.
 * ReadFields turns the boxes into a sweep configuration, and StartComparison gives it to a new Job
 * and lists the unplayed cells at once. From then on a timer polls the job for progress, while the
 * job's own threads queue calls to ExactSolved and ComparisonFinished, so widgets are touched in
 * the window's thread alone. The table's current row is the one record of the chosen cell: a click
 * on the chart goes through it, and ShowSelectedCell passes it on to the figures and back to the
 * chart. Job stays after the run ends, because the texts, the proof and the saved reports are read
 * from it until the next start replaces it.
 */
#include "ui/fmConfronto.h"

#include "core/Text.h"
#include "core/TextFile.h"
#include "core/Wheel.h"
#include "job/SweepExact.h"
#include "report/StudyFigures.h"
#include "session/Session.h"
#include "study/StudyProgress.h"
#include "ui/GameTexts.h"
#include "ui/HtmlCaptions.h"
#include "ui/MessageBoxes.h"
#include "ui/SaveFileDialog.h"
#include "ui/StudyFiguresModel.h"
#include "ui/SweepCellsModel.h"
#include "ui/SweepChartView.h"
#include "ui/WindowFields.h"
#include "ui/WindowStudy.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace terzine {
namespace {

// The job is polled ten times a second instead of reporting each game, so the cost of showing
// progress does not grow with the speed of play.
constexpr int kProgressMilliseconds = 100;
constexpr uint64_t kDefaultGames = 1000;
// The exact cost differs from the wheel's by rounding alone.
constexpr double kCostTolerance = 1e-6;

QString Quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// "64..16" written the right way round: "16..64".
QString Reversed(const std::string& range) {
    const QString text = QString::fromStdString(range);
    // The text must contain "..": for "64..16" dots is 2, so mid(4) gives "16" and left(2) gives
    // "64".
    const qsizetype dots = text.indexOf(QStringLiteral(".."));
    return text.mid(dots + 2) + QStringLiteral("..") + text.left(dots);
}

// A list or a grid the sweep refuses, in the window's language, naming the
// setting as the main window labels its control.
QString SweepErrorText(const TSweepError& error) {
    // An error that belongs to no single setting leaves the caption empty.
    const QString setting = error.Setting ? CaptionOf(*error.Setting) : QString();
    const QString text = Quoted(QString::fromStdString(error.Text));
    const QLocale locale;
    switch (error.Kind) {
    case TSweepErrorKind::EmptyItem:
        // An empty text means that nothing was written at all; otherwise the list has a gap
        // between its commas and is quoted whole.
        if (error.Text.empty())
            return TfrmConfronto::tr("%1: scrivere un valore o una lista").arg(setting);
        return TfrmConfronto::tr("%1: %2 ha un elemento vuoto").arg(setting, text);
    case TSweepErrorKind::NotARange:
        return TfrmConfronto::tr("%1: %2 non è un intervallo a..b").arg(setting, text);
    case TSweepErrorKind::ReversedRange:
        return TfrmConfronto::tr("%1: l'intervallo %2 è rovesciato; scrivere %3")
            .arg(setting, text, Reversed(error.Text));
    case TSweepErrorKind::NotANumber:
    case TSweepErrorKind::OutOfRange: {
        // Both a word and a number too large get the same answer, the range allowed. An error
        // without a range of its own falls back to the widest one.
        const TSettingRange range = error.Range.value_or(kAnySettingValue);
        return TfrmConfronto::tr("%1: %2 non è un numero intero da %3 a %4")
            .arg(setting, text, locale.toString(range.Low), locale.toString(range.High));
    }
    case TSweepErrorKind::ValueTwice:
        return TfrmConfronto::tr("%1: %2 è dato due volte")
            .arg(setting, QString::fromStdString(error.Text));
    case TSweepErrorKind::TooManyValues:
        return TfrmConfronto::tr("%1: %2 dà più di %3 valori")
            .arg(setting, text, GroupedCount(error.Limit));
    case TSweepErrorKind::TooManyCells:
        return TfrmConfronto::tr("%1: con questa lista la griglia ha più di %2 celle")
            .arg(setting, GroupedCount(error.Limit));
    case TSweepErrorKind::NoValues:
        return TfrmConfronto::tr("%1: nessun valore").arg(setting);
    case TSweepErrorKind::SweptTwice:
        return TfrmConfronto::tr("%1: data in due liste").arg(setting);
    case TSweepErrorKind::Unreadable:
        // No wording of the window's own fits here, so the error's own text is shown after the
        // switch.
        break;
    }
    return QString::fromUtf8(error.what());
}

const TExactAnswer* AnswerOf(const TSweepCell& cell) {
    // Null both while the cell is unsolved and when it was solved without an answer. The pointer
    // leads into the cell's own data, so it must not be kept after the cell is changed or
    // destroyed.
    return cell.Exact && cell.Exact->Answer ? &*cell.Exact->Answer : nullptr;
}

} // namespace

TfrmConfronto::TfrmConfronto(TSession& session) : QWidget(nullptr, Qt::Window), Session(session) {
    setObjectName(QStringLiteral("frmConfronto"));
    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(kProgressMilliseconds);
    connect(tmrProgress, &QTimer::timeout, this, &TfrmConfronto::ShowProgress);
    // The order matters: Retranslate and SetRunning write to controls that BuildWindow creates,
    // and the session is observed last, so that SettingChanged finds the boxes in place.
    BuildWindow();
    Retranslate();
    SetRunning(false);
    Session.AddObserver(*this);
}

TfrmConfronto::~TfrmConfronto() {
    // Job is destroyed after this body but before the QObject base, so its threads have ended
    // while the window they post to can still take a queued call. Calls still waiting are dropped
    // by Qt with the window.
    Session.RemoveObserver(*this);
}

// A setting changed in the game shows in its box, unless a list or another
// value was typed there since.
void TfrmConfronto::SettingChanged(int32_t TGame::*setting, int32_t value) {
    for (size_t i = 0; i < kSettingCount; ++i) {
        if (setting != static_cast<int32_t TGame::*>(kSettings[i].Member)) continue;
        QLineEdit* box = txtSettings[i];
        // The box follows the game while it still holds the value last shown. With 5 shown and "5"
        // in the box, a change to 8 writes "8"; a box holding "3,5,8" is left as it is.
        if (box->text().trimmed() == QString::number(ShownSettings[kSettings[i].Setting]))
            box->setText(QString::number(value));
        // Updated even when the box was left alone, so typing the game's present value back makes
        // the box follow the game again.
        ShownSettings[kSettings[i].Setting] = value;
    }
}

// ---------------------------------------------------------------------------
// Language

void TfrmConfronto::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed, so an open window changes
    // language without being rebuilt.
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

// Writes every fixed text of the window, at construction and again at each change of language.
// Texts that depend on a run are left to ShowRunTexts, and the models redo their own.
void TfrmConfronto::Retranslate() {
    setWindowTitle(tr("Confronto"));
    // The ampersand marks the keyboard shortcut in the label and would be noise to a screen
    // reader: "Stop &win" is announced as "Stop win".
    const auto caption = [](QLabel* label, QWidget* field, const QString& text) {
        label->setText(text);
        field->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    };
    // Matched to the boxes by position, so the order must be that of kSettings, from which
    // BuildSettingFields makes them.
    const QString settingCaptions[kSettingCount] = {tr("Stop &win"), tr("Stop &loss"),
                                                    tr("Puntata &base"), tr("Max &puntata"),
                                                    tr("Livello di &rischio")};
    for (size_t i = 0; i < kSettingCount; ++i)
        caption(lblSettings[i], txtSettings[i], settingCaptions[i]);
    lblSintassi->setText(tr("Un valore, oppure una lista come 3,5,8 o 1..10 o 1..3,8: "
                            "si confronta ogni combinazione sulle stesse partite."));
    Run.Retranslate({tr("P&artite per cella"), tr("Boules &massime"), tr("S&eme"), tr("Me&todo")});
    caption(lblGrandezza, cmbGrandezza, tr("&Grandezza"));
    // The entries are renamed in place, not rebuilt, so the figure chosen stays chosen.
    for (size_t f = 0; f < kSweepFigureCount; ++f)
        cmbGrandezza->setItemText(static_cast<int>(f),
                                  TSweepCellsModel::Caption(static_cast<TSweepFigure>(f)));
    chtConfronto->setAccessibleName(tr("Grafico del confronto"));
    lblProva->setAccessibleName(tr("Che cosa provano le cifre esatte"));
    tblCelle->setAccessibleName(tr("Celle"));
    tblCella->setAccessibleName(tr("Grandezze della cella scelta"));
    cmdUsa->setText(tr("&Usa queste impostazioni"));
    cmdSalvaReport->setText(tr("&Salva report"));
    lblSalvato->setAccessibleName(tr("File salvato"));
    ShowRunTexts();
    CellsModel->Retranslate();
    CellFigures->Retranslate();
}

// Rewrites the lines that speak of the current job, also after a change of language; before the
// first run there is nothing to say.
void TfrmConfronto::ShowRunTexts() {
    if (!Job) return;
    // One arg call fills both places marked %1, so the seed is given once.
    Run.lblSeme->setText(tr("Seme usato: %1 (partita g: flusso g del seme %1, in ogni cella)")
                             .arg(static_cast<qulonglong>(Job->Config().Seed)));
    Run.lblAvanzamento->setText(ProgressText());
    // The proof speaks for the whole grid, so it waits for the end of the run.
    lblProva->setText(Job->Finished() ? ProofText() : QString());
    // The line is made again from the name kept, since the label's old text is in the former
    // language.
    if (!SavedName.isEmpty()) lblSalvato->setText(tr("Salvato in %1").arg(SavedName));
}

// The games played, and the cells whose exact figures are found where the
// method has them.
QString TfrmConfronto::ProgressText() const {
    // Needs a Job: both callers check for one or have just used it.
    const TStudyProgress progress = Job->Progress();
    const uint64_t cells = Job->Sweep().Grid.Cells();
    const QString solved = tr("cifre esatte di %1 celle su %2")
                               .arg(GroupedCount(Job->ExactCellsDone()), GroupedCount(cells));
    QString games = solved;
    // With no games, the count of solved cells is the whole text. With games it is added after a
    // semicolon, and just for the automatic method.
    if (!IsExactOnly(Job->Sweep())) {
        games = tr("%1 di %2 partite in %3 celle")
                    .arg(GroupedCount(progress.GamesDone), GroupedCount(progress.GamesTotal),
                         GroupedCount(cells));
        if (Job->Config().Method == TMethod::Auto) games += QStringLiteral("; ") + solved;
    }
    if (!Job->Finished()) return games;
    // A stopped job also counts as finished, so interruption has to be told apart before the run
    // is called complete.
    if (Job->SweepOutcome().Interrupted) return tr("Interrotto, risultato parziale: %1").arg(games);
    return tr("Completato: %1").arg(games);
}

// What the exact figures prove of the cells: the wheel's cost is the same
// in every one, so the settings only move the odds of winning against the
// size of a loss. Estimates alone prove nothing of the kind.
QString TfrmConfronto::ProofText() const {
    const TSweepOutcome outcome = Job->SweepOutcome();
    if (outcome.Cells.empty()) return {};
    const QString wheel = LocaleFigure(TSweepFigure::CostPercent, kWheelCostPercent);
    // Decided before the cells are looked at: the manual method has no exact answers to count.
    if (Job->Config().Method == TMethod::Manual)
        return tr("Solo stime: il metodo manuale non ha cifre esatte, e le differenze fra le "
                  "celle possono essere del caso. Il costo atteso resta %1 del puntato.")
            .arg(wheel);
    size_t solved = 0;
    for (const TSweepCell& cell : outcome.Cells) {
        const TExactAnswer* answer = AnswerOf(cell);
        // A run stopped early can leave cells unsolved; they are passed over and the final
        // sentence says how many were solved.
        if (!answer) continue;
        // One solved cell without a cost, or with one further than the tolerance from the wheel's,
        // is enough to withdraw the claim: its message is returned at once, whatever the other
        // cells say.
        if (!answer->CostPercent ||
            std::abs(*answer->CostPercent - kWheelCostPercent) > kCostTolerance)
            return tr("La cella %1 ha un costo esatto diverso dal %2 della ruota.")
                .arg(cell.Index)
                .arg(wheel);
        ++solved;
    }
    if (solved == 0) return tr("Nessuna cifra esatta: sono solo stime.");
    // The claim reaches no further than the cells solved: 12 of 12 gives "in ogni cella", 7 of 12
    // names the 7.
    const QString which = solved == outcome.Cells.size()
                              ? tr("in ogni cella")
                              : tr("in ognuna delle %1 celle risolte").arg(solved);
    return tr("Le cifre esatte provano che %1 il costo è %2 del puntato, il vantaggio della "
              "ruota: le impostazioni non lo cambiano, scambiano solo la probabilità di vincere "
              "con l'entità di una partita persa.")
        .arg(which, wheel);
}

// ---------------------------------------------------------------------------
// Layout

void TfrmConfronto::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildSettingFields());
    layout->addWidget(BuildRunFields());
    layout->addWidget(BuildProgress());
    // The results alone have a stretch factor, so they take the height gained when the window
    // grows.
    layout->addWidget(BuildResults(), 1);
    layout->addWidget(BuildButtons());
    // Must follow BuildRunFields, since the button is dereferenced here and is made there.
    EnterPresses(*this, *Run.cmdAvvia);
    resize(1300, 820);
}

QWidget* TfrmConfronto::BuildSettingFields() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const TRunSettings settings = TRunSettings::From(Session.Game());
    // Boxes and ShownSettings start from the same values, which is how SettingChanged recognises a
    // box nobody has edited.
    ShownSettings = settings;
    for (size_t i = 0; i < kSettingCount; ++i) {
        const TSettingInfo& info = kSettings[i];
        lblSettings[i] = new QLabel(box);
        txtSettings[i] = new QLineEdit(QString::number(settings[info.Setting]), box);
        txtSettings[i]->setObjectName(QStringLiteral("txt_%1").arg(QLatin1String(info.Key)));
        lblSettings[i]->setBuddy(txtSettings[i]);
        // Each setting takes two columns, label then box: the third one, i = 2, stands in columns
        // 4 and 5. The hint below spans them all.
        grid->addWidget(lblSettings[i], 0, 2 * static_cast<int>(i));
        grid->addWidget(txtSettings[i], 0, 2 * static_cast<int>(i) + 1);
    }
    lblSintassi = new QLabel(box);
    lblSintassi->setObjectName(QStringLiteral("lblSintassi"));
    grid->addWidget(lblSintassi, 1, 0, 1, 2 * kSettingCount);
    return box;
}

QWidget* TfrmConfronto::BuildRunFields() {
    // The row is built first because the two connections need the buttons it creates.
    QWidget* row = Run.BuildRow(this, kDefaultGames);
    connect(Run.cmdAvvia, &QPushButton::clicked, this, &TfrmConfronto::cmdAvviaClick);
    connect(Run.cmdFerma, &QPushButton::clicked, this, &TfrmConfronto::cmdFermaClick);
    return row;
}

QWidget* TfrmConfronto::BuildProgress() {
    return Run.BuildProgress(this, "pbCelle");
}

// The chart and its proof above; the cells' table beside the chosen cell's
// figures below.
QWidget* TfrmConfronto::BuildResults() {
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* picker = new QHBoxLayout;
    lblGrandezza = new QLabel(top);
    cmbGrandezza = new QComboBox(top);
    cmbGrandezza->setObjectName(QStringLiteral("cmbGrandezza"));
    // Items are added in the order of TSweepFigure, so an item's index is the figure's value; the
    // connection below casts it straight back. Their texts come later, from Retranslate.
    for (size_t f = 0; f < kSweepFigureCount; ++f)
        cmbGrandezza->addItem(QString(), static_cast<int>(f));
    lblGrandezza->setBuddy(cmbGrandezza);
    picker->addWidget(lblGrandezza);
    picker->addWidget(cmbGrandezza);
    picker->addStretch(1);
    topLayout->addLayout(picker);
    chtConfronto = new TSweepChartView(top);
    chtConfronto->setObjectName(QStringLiteral("chtConfronto"));
    topLayout->addWidget(chtConfronto, 1);
    lblProva = new QLabel(top);
    lblProva->setObjectName(QStringLiteral("lblProva"));
    lblProva->setWordWrap(true);
    topLayout->addWidget(lblProva);
    connect(cmbGrandezza, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Qt reports -1 when the box has no current item, which is taken as the first figure
        // instead of being cast to one that does not exist.
        chtConfronto->SetFigure(static_cast<TSweepFigure>(std::max(index, 0)));
    });
    // A click on the chart just selects a table row; the table's signal then updates the figures
    // and the chart's mark, as a choice made in the table does.
    connect(chtConfronto, &TSweepChartView::CellClicked, this, &TfrmConfronto::SelectCell);

    auto* bottom = new QSplitter(Qt::Horizontal, split);
    CellsModel = new TSweepCellsModel(this);
    tblCelle = new QTableView(bottom);
    tblCelle->setObjectName(QStringLiteral("tblCelle"));
    CellFigures = new TStudyFiguresModel(this);
    tblCella = new QTableView(bottom);
    tblCella->setObjectName(QStringLiteral("tblCella"));
    for (QTableView* table : {tblCelle, tblCella}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // Tab moves on, so the window stays usable by keyboard alone.
        table->setTabKeyNavigation(false);
        table->setAlternatingRowColors(true);
        table->setWordWrap(false);
        table->verticalHeader()->hide();
        // Rows as high as their text, so that the cells' list shows many.
        table->verticalHeader()->setMinimumSectionSize(table->fontMetrics().height());
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // setModel gives the table a new selection model, so the connection to selectionModel below
    // has to come after it or it would listen to nothing.
    tblCelle->setModel(CellsModel);
    tblCella->setModel(CellFigures);
    connect(tblCelle->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmConfronto::ShowSelectedCell);
    // The table of cells gets three parts of the width gained and the chosen cell's figures two.
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    return split;
}

QWidget* TfrmConfronto::BuildButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdUsa = new QPushButton(row);
    cmdUsa->setObjectName(QStringLiteral("cmdUsa"));
    connect(cmdUsa, &QPushButton::clicked, this, &TfrmConfronto::cmdUsaClick);
    cmdSalvaReport = new QPushButton(row);
    cmdSalvaReport->setObjectName(QStringLiteral("cmdSalvaReport"));
    connect(cmdSalvaReport, &QPushButton::clicked, this, &TfrmConfronto::cmdSalvaReportClick);
    lblSalvato = new QLabel(row);
    lblSalvato->setObjectName(QStringLiteral("lblSalvato"));
    layout->addWidget(cmdUsa);
    layout->addWidget(cmdSalvaReport);
    layout->addWidget(lblSalvato, 1);
    return row;
}

// ---------------------------------------------------------------------------
// The comparison

std::nullopt_t TfrmConfronto::Refuse(const QString& message) {
    // Returning nullopt lets ReadFields show the message and give up in a single statement.
    ShowPlainMessageBox(this, message);
    return std::nullopt;
}

// The fields in the order they stand, the first bad one refused with its
// message. A setting given one value is fixed; one given a list is swept,
// the lists in the order of the boxes (the first varies slowest).
std::optional<TSweepConfig> TfrmConfronto::ReadFields() {
    // A swept setting keeps the game's value as the grid's base, as the
    // sweep keeps the settings file's.
    TRunSettings base = TRunSettings::From(Session.Game());
    std::vector<TSweepAxis> axes;
    TSweepConfig config;
    // Parsing a box and building the grid can both refuse with a TSweepError, so one handler
    // covers them and no half-read configuration leaves the method.
    try {
        for (size_t i = 0; i < kSettingCount; ++i) {
            const TSettingInfo& info = kSettings[i];
            const std::vector<int32_t> values = ParseSweepList(
                txtSettings[i]->text().trimmed().toStdString(), info.Setting, info.ControlRange);
            // "5" replaces the base value, while "3,5,8" becomes an axis of three. With "1,2" in
            // another box the grid has 3 x 2 = 6 cells.
            if (values.size() == 1)
                base[info.Setting] = values.front();
            else
                axes.push_back({info.Setting, values});
        }
        config.Grid = TSweepGrid(base, std::move(axes));
    } catch (const TSweepError& error) {
        return Refuse(SweepErrorText(error));
    }
    QString refusal;
    const std::optional<TRunChoice> choice = Run.Read(
        0, tr("Partite per cella: scrivere un numero intero da 0 a %1.").arg(kMaxStudyGames),
        refusal);
    if (!choice) return Refuse(refusal);
    // Neither field is wrong alone, so this can be checked only once both are read: no games
    // leaves exact figures alone, and the manual method has none.
    if (choice->Games == 0 && choice->Method == TMethod::Manual)
        return Refuse(tr("Con 0 partite per cella si confrontano le sole cifre esatte, che il "
                         "metodo manuale non ha: giocare almeno una partita per cella, o scegliere "
                         "il metodo automatico."));
    config.Study.Games = choice->Games;
    config.Study.MaxSpins = choice->MaxSpins;
    config.Study.Seed = choice->Seed;
    config.Study.Threads = DefaultStudyThreads();
    config.Study.Method = choice->Method;
    // Taken from the finished grid, so the study's settings include the single values typed, not
    // just the game's.
    config.Study.Settings = config.Grid.Base();
    return config;
}

void TfrmConfronto::cmdAvviaClick() {
    // A refused field has already shown its message, and the comparison on display stays as it
    // was.
    const std::optional<TSweepConfig> config = ReadFields();
    if (config) StartComparison(*config);
}

void TfrmConfronto::StartComparison(const TSweepConfig& config) {
    // The old job is destroyed before the new one is made. Assigning directly would construct the
    // new job while the old one still held its threads.
    Job.reset();
    // Every cell's exact answer beside its games, as `sweep --exact` gives,
    // on threads that give way to the window. The calls come on the job's
    // threads: the window takes each up in its own.
    Job = std::make_unique<TWindowStudy>(
        config,
        TJobOptions{.OnFinished =
                        [this] {
                            // Queued, so it runs from the window's event loop and not on the job's
                            // thread. It may arrive after this job has been replaced, which
                            // ComparisonFinished has to allow for.
                            QMetaObject::invokeMethod(this, &TfrmConfronto::ComparisonFinished,
                                                      Qt::QueuedConnection);
                        },
                    .WithExact = true,
                    .OnExact =
                        [this](uint64_t cell) {
                            // The cell number is captured by value because the callback has
                            // returned by the time the call runs. Naming the window as context
                            // makes Qt drop the call if the window is gone.
                            QMetaObject::invokeMethod(
                                this, [this, cell] { ExactSolved(cell); }, Qt::QueuedConnection);
                        },
                    .Checkpoint = std::nullopt,
                    .Background = true,
                    .HeldAfterGamesForTests = HeldAfterGamesForTests});
    // Forgotten along with the label, or the next change of language would bring back the name of
    // the previous run's file.
    SavedName.clear();
    lblSalvato->clear();
    lblProva->clear();
    CellFigures->Clear();
    // Every cell is listed at once, its exact figures filled in as found.
    ShowCells(config, UnplayedCells(config));
    // Comes after Job is set and the cells are listed, because SetRunning reads both the job and
    // the table's current row.
    SetRunning(true);
    ShowRunTexts();
    ShowProgress();
    tmrProgress->start();
}

void TfrmConfronto::cmdFermaClick() {
    // The window is not set back to idle here: that waits for ComparisonFinished, which shows
    // whatever was reached. The button goes dark so that the request is made once.
    if (Job) Job->Stop();
    Run.cmdFerma->setEnabled(false);
}

void TfrmConfronto::ComparisonFinished() {
    // A late call from a replaced job finds the current one still running and must not close it.
    if (!Job || !Job->Finished()) return;
    // The results go in before SetRunning(false), which enables cmdUsa according to the row that
    // ShowResults selects. The signal comes last, so its listeners find the window complete.
    tmrProgress->stop();
    ShowResults();
    SetRunning(false);
    emit ComparisonEnded();
}

// A cell's answer found: its row and point show it, and the figures of the
// cell selected. An answer of a comparison since replaced reads the current
// one's, which is right whatever it holds.
void TfrmConfronto::ExactSolved(uint64_t cell) {
    if (!Job) return;
    const std::optional<TExactBeside> exact = Job->ExactOf(cell);
    // After a restart the new job may not have solved this cell yet; its own call will come later.
    if (!exact) return;
    CellsModel->SetExact(cell, *exact);
    chtConfronto->SetExact(cell, *exact);
    // Compares a row with a cell number, which holds as long as the table lists the cells in order
    // from 0. The other cells need no redraw of the figures.
    if (tblCelle->currentIndex().row() == static_cast<int>(cell)) ShowSelectedCell();
}

// The cells in the table and the chart; with no games, their exact figures
// alone.
void TfrmConfronto::ShowCells(const TSweepConfig& config, std::vector<TSweepCell> cells) {
    // The list is used twice, so the table gets it first and the chart, its last user, takes it by
    // move.
    CellsModel->SetCells(config, cells);
    chtConfronto->SetCells(config, std::move(cells));
    // Each column is set both ways on every call, so a comparison with games brings back the
    // columns that one without games had hidden.
    const bool exactOnly = IsExactOnly(config);
    tblCelle->setColumnHidden(CellsModel->GamesColumn(), exactOnly);
    for (size_t f = 0; f < kSweepFigureCount; ++f) {
        const auto figure = static_cast<TSweepFigure>(f);
        const int value = CellsModel->ValueColumn(figure);
        tblCelle->setColumnHidden(value, exactOnly);
        // A figure's estimate takes two neighbouring columns, the value and the one after it, and
        // both go together.
        tblCelle->setColumnHidden(value + 1, exactOnly);
        // Figures the answer does not give would be a column of dashes.
        const bool noExact = figure == TSweepFigure::LowestP5 || figure == TSweepFigure::MeanSpins;
        tblCelle->setColumnHidden(CellsModel->ExactColumn(figure), exactOnly && noExact);
    }
}

void TfrmConfronto::ShowProgress() {
    if (!Job) return;
    // With no games the bar counts solved cells, 3 of 12 giving 0.25, and the divisor is kept at 1
    // or more so that an empty grid cannot divide by zero. Otherwise it follows the games played.
    const double done =
        IsExactOnly(Job->Sweep())
            ? static_cast<double>(Job->ExactCellsDone()) /
                  static_cast<double>(std::max<uint64_t>(1, Job->Sweep().Grid.Cells()))
            : ProgressFigures(Job->Progress()).Done;
    Run.SetDone(done);
    Run.lblAvanzamento->setText(ProgressText());
}

void TfrmConfronto::ShowResults() {
    // The timer has already stopped, so the last state of the bar and its text must be drawn here.
    ShowProgress();
    const TSweepOutcome outcome = Job->SweepOutcome();
    ShowCells(Job->Sweep(), outcome.Cells);
    ShowRunTexts();
    // Selecting a row fires currentRowChanged, which fills the figures and marks the chart. An
    // outcome without cells leaves nothing selected.
    if (!outcome.Cells.empty()) tblCelle->selectRow(0);
}

void TfrmConfronto::SelectCell(uint64_t cell) {
    const std::vector<TSweepCell>& cells = CellsModel->Cells();
    // Rows are searched by the cell's own number instead of being indexed with it; a number that
    // is not listed selects nothing.
    for (size_t row = 0; row < cells.size(); ++row)
        if (cells[row].Index == cell) tblCelle->selectRow(static_cast<int>(row));
}

void TfrmConfronto::ShowSelectedCell() {
    const int row = tblCelle->currentIndex().row();
    const std::vector<TSweepCell>& cells = CellsModel->Cells();
    // The current row is -1 when nothing is selected, so it is tested before the cast to an
    // unsigned type, which would turn it into a huge index.
    cmdUsa->setEnabled(row >= 0 && static_cast<size_t>(row) < cells.size());
    if (!cmdUsa->isEnabled()) {
        CellFigures->Clear();
        // The largest value stands for no cell, which removes the mark from the chart.
        chtConfronto->SetSelectedCell(UINT64_MAX);
        return;
    }
    const TSweepCell& cell = cells[static_cast<size_t>(row)];
    const TExactAnswer* exact = AnswerOf(cell);
    std::vector<TStudyFigure> figures = StudyFigures(cell.Summary, cell.MeanNet, exact);
    // A cell of no games has no estimate, so not a row of zeros: the figures
    // the exact answer gives, a dash until it is found.
    const bool exactOnly = Job && IsExactOnly(Job->Sweep());
    // Rows are dropped by whether the figure can have an exact value, not by whether it has
    // arrived, so the list keeps its shape when the answer comes in.
    if (exactOnly)
        std::erase_if(figures, [](const TStudyFigure& figure) { return !figure.HasExact; });
    CellFigures->SetFigures(std::move(figures), exact != nullptr || exactOnly);
    tblCella->setColumnHidden(TStudyFiguresModel::kValueColumn, exactOnly);
    tblCella->setColumnHidden(TStudyFiguresModel::kIntervalColumn, exactOnly);
    chtConfronto->SetSelectedCell(cell.Index);
}

// The chosen cell's five settings become the game's, as if typed into its
// controls.
void TfrmConfronto::cmdUsaClick() {
    const int row = tblCelle->currentIndex().row();
    const std::vector<TSweepCell>& cells = CellsModel->Cells();
    // Checked again here, since the index is used directly and the table may have no current row.
    if (row < 0 || static_cast<size_t>(row) >= cells.size()) return;
    Session.ApplySettings(cells[static_cast<size_t>(row)].Config.Settings);
}

void TfrmConfronto::SetRunning(bool running) {
    // The boxes are locked during a run, so what the user typed for it stays readable beside its
    // results.
    for (QLineEdit* box : txtSettings)
        box->setEnabled(!running);
    Run.SetRunning(running);
    // In the constructor's call there is no Job yet, so saving stays off until a first comparison
    // has ended.
    cmdSalvaReport->setEnabled(!running && Job);
    cmdUsa->setEnabled(!running && tblCelle->currentIndex().isValid());
}

// ---------------------------------------------------------------------------
// Saving

// The terminal's JSON, its page in the window's language, or its CSV: a
// typed .json, .html or .csv name decides, else the chosen filter.
void TfrmConfronto::cmdSalvaReportClick() {
    if (!Job || !Job->Finished()) return;
    const QString json = tr("Report JSON (*.json)");
    const QString html = tr("Pagina HTML (*.html)");
    const QString csv = tr("Tabella CSV (*.csv)");
    QString filter;
    // The filter comes back as one of the three strings passed in, so comparing it with the same
    // translated text identifies the format.
    const QString name = ChooseFileToWrite(this, {json, html, csv}, &filter);
    if (name.isEmpty()) return;
    // Endings are compared in lower case, so "Report.HTM" is a page too.
    const QString lower = name.toLower();
    const bool typedJson = lower.endsWith(QStringLiteral(".json"));
    const bool typedHtml =
        lower.endsWith(QStringLiteral(".html")) || lower.endsWith(QStringLiteral(".htm"));
    const bool typedCsv = lower.endsWith(QStringLiteral(".csv"));
    // "out.csv" is written as CSV even under the HTML filter, while "out.txt" has no ending known
    // here and follows the filter. JSON is what remains when neither decides for a page or CSV.
    const bool anyTyped = typedJson || typedHtml || typedCsv;
    const bool page = typedHtml || (!anyTyped && filter == html);
    try {
        const std::string path = LocalPath(name);
        if (page)
            Job->SaveHtmlReport(path, WindowHtmlCaptions());
        else if (typedCsv || (!anyTyped && filter == csv))
            Job->SaveCsv(path);
        else
            Job->SaveReport(path);
        // Reached only when the write did not throw: after a failure the label and the kept name
        // still tell of the last file saved.
        SavedName = name;
        lblSalvato->setText(tr("Salvato in %1").arg(name));
    } catch (const TIoError& error) {
        ShowIoErrorBox(this, error);
    }
}

} // namespace terzine
