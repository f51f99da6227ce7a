/*
 * Runs a study of many games from a window and shows its progress, figures and histograms. The
 * start button reads the fields into a configuration and hands it to StartStudy, which builds the
 * Job that plays on a thread of its own. A timer polls the Job for progress; the end arrives as a
 * queued call to StudyFinished, which shows the results and enables saving. Job is null until a
 * study has started, and the methods that show or save results depend on it. CheckpointLock
 * decides whether a study is also kept on disk, to be offered again if the program closed during
 * it.
 */
#include "ui/fmStudio.h"

#include "core/TextFile.h"
#include "job/StudyJob.h"
#include "session/Session.h"
#include "study/StudyProgress.h"
#include "study/Sweep.h"
#include "ui/HistogramView.h"
#include "ui/HtmlCaptions.h"
#include "ui/MessageBoxes.h"
#include "ui/SaveFileDialog.h"
#include "ui/StudyCheckpoint.h"
#include "ui/StudyFiguresModel.h"
#include "ui/WindowFields.h"
#include "ui/WindowStudy.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace terzine {
namespace {

constexpr int kProgressMilliseconds = 100;
constexpr uint64_t kDefaultGames = 10000;

QString Duration(double seconds) {
    return QString::fromStdString(DurationText(seconds));
}

} // namespace

// The session is kept by reference and read again at each start, so it must outlive the window.
// The steps depend on each other: BuildWindow creates the controls, Retranslate fills them with
// text, and SetRunning(false) sets the buttons, with saving disabled because there is no Job yet.
TfrmStudio::TfrmStudio(const TSession& session) : QWidget(nullptr, Qt::Window), Session(session) {
    setObjectName(QStringLiteral("frmStudio"));
    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(kProgressMilliseconds);
    connect(tmrProgress, &QTimer::timeout, this, &TfrmStudio::ShowProgress);
    BuildWindow();
    Retranslate();
    SetRunning(false);
}

TfrmStudio::~TfrmStudio() = default;

// ---------------------------------------------------------------------------
// Language

void TfrmStudio::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

// Every text the window shows, in the language and number format of the
// moment: at construction and again whenever the language changes.
void TfrmStudio::Retranslate() {
    setWindowTitle(tr("Studio"));
    Run.Retranslate({tr("&Partite"), tr("&Boules massime"), tr("&Seme"), tr("&Metodo")});
    tblReport->setAccessibleName(tr("Report"));
    hstSaldoFinale->SetCaption(tr("Saldo finale"));
    hstSaldoFinale->setAccessibleName(tr("Istogramma del saldo finale"));
    hstSaldoMinimo->SetCaption(tr("Saldo minimo"));
    hstSaldoMinimo->setAccessibleName(tr("Istogramma del saldo minimo"));
    cmdSalvaReport->setText(tr("Salva report"));
    cmdSalvaCsv->setText(tr("Salva CSV"));
    lblSalvato->setAccessibleName(tr("File salvato"));
    ShowStudyTexts();
    Figures->Retranslate();
}

// The texts that tell of the study shown, if any.
void TfrmStudio::ShowStudyTexts() {
    if (!Job) return;
    // The pattern has %1 twice and one arg() fills both: with seed 7, game g uses stream g of seed
    // 7.
    Run.lblSeme->setText(tr("Seme usato: %1 (partita g: flusso g del seme %1)")
                             .arg(static_cast<qulonglong>(Job->Config().Seed)));
    Run.lblAvanzamento->setText(Job->Finished() ? FinishedText() : RunningText());
    // The name is kept apart from the label, so that a change of language can build the sentence
    // again around it.
    if (!SavedName.isEmpty()) lblSalvato->setText(tr("Salvato in %1").arg(SavedName));
}

QString TfrmStudio::MillionsPerSecond(double rate) const {
    // 12 345 678 spins a second become 12.35 million, written with the locale's decimal sign.
    return tr("%1 M boules/s").arg(QLocale().toString(rate / 1e6, 'f', 2));
}

QString TfrmStudio::RunningText() const {
    const TStudyProgress progress = Job->Progress();
    const TProgressFigures figures = ProgressFigures(progress);
    // There may be no estimate of the time left; a question mark then stands in its place.
    const QString left = figures.SecondsLeft ? Duration(*figures.SecondsLeft) : QStringLiteral("?");
    return tr("%1 di %2 partite · %3 · %4 rimanenti")
        .arg(GroupedCount(progress.GamesDone), GroupedCount(progress.GamesTotal),
             MillionsPerSecond(figures.SpinsPerSecond), left);
}

QString TfrmStudio::FinishedText() const {
    const TStudyProgress progress = Job->Progress();
    const TProgressFigures figures = ProgressFigures(progress);
    const double seconds = std::chrono::duration<double>(progress.Elapsed).count();
    const QString time = Duration(seconds);
    const QString speed = MillionsPerSecond(figures.SpinsPerSecond);
    // A stopped study still has a result, drawn from the games played so far, so its text gives
    // both counts, while a complete one gives one.
    if (Job->Outcome().Interrupted)
        return tr("Interrotto, risultato parziale: %1 di %2 partite in %3 · %4")
            .arg(GroupedCount(progress.GamesDone), GroupedCount(progress.GamesTotal), time, speed);
    return tr("Completato: %1 partite in %2 · %3")
        .arg(GroupedCount(progress.GamesDone), time, speed);
}

// ---------------------------------------------------------------------------
// Layout

void TfrmStudio::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildFields());
    layout->addWidget(BuildProgress());
    // The stretch of 1 gives the results the height left over; the other rows keep their own.
    layout->addWidget(BuildResults(), 1);
    layout->addWidget(BuildSaveButtons());
    EnterPresses(*this, *Run.cmdAvvia);
    resize(1240, 800);
}

QWidget* TfrmStudio::BuildFields() {
    QWidget* row = Run.BuildRow(this, kDefaultGames);
    connect(Run.cmdAvvia, &QPushButton::clicked, this, &TfrmStudio::cmdAvviaClick);
    connect(Run.cmdFerma, &QPushButton::clicked, this, &TfrmStudio::cmdFermaClick);
    return row;
}

QWidget* TfrmStudio::BuildProgress() {
    return Run.BuildProgress(this, "pbPartite");
}

// The table beside the histograms, so that all its rows show at once.
QWidget* TfrmStudio::BuildResults() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildReportTable(box), 3);

    auto* charts = new QVBoxLayout;
    hstSaldoFinale = new THistogramView(box);
    hstSaldoFinale->setObjectName(QStringLiteral("hstSaldoFinale"));
    hstSaldoMinimo = new THistogramView(box);
    hstSaldoMinimo->setObjectName(QStringLiteral("hstSaldoMinimo"));
    charts->addWidget(hstSaldoFinale);
    charts->addWidget(hstSaldoMinimo);
    layout->addLayout(charts, 2);
    return box;
}

QTableView* TfrmStudio::BuildReportTable(QWidget* parent) {
    // A view does not own its model, so the model belongs to the window and the table to its
    // parent box.
    Figures = new TStudyFiguresModel(this);
    Figures->setObjectName(QStringLiteral("mdlReport"));
    tblReport = new QTableView(parent);
    tblReport->setObjectName(QStringLiteral("tblReport"));
    tblReport->setModel(Figures);
    tblReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on, so the window stays usable by keyboard alone.
    tblReport->setTabKeyNavigation(false);
    tblReport->setAlternatingRowColors(true);
    tblReport->setWordWrap(false);
    tblReport->verticalHeader()->hide();
    tblReport->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* columns = tblReport->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call above, which sets the mode of all columns and would undo this one. It
    // also needs the model in place, since the column must exist to be given a mode.
    columns->setSectionResizeMode(TStudyFiguresModel::kFigureColumn, QHeaderView::Stretch);
    return tblReport;
}

QWidget* TfrmStudio::BuildSaveButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdSalvaReport = new QPushButton(row);
    cmdSalvaReport->setObjectName(QStringLiteral("cmdSalvaReport"));
    connect(cmdSalvaReport, &QPushButton::clicked, this, &TfrmStudio::cmdSalvaReportClick);
    cmdSalvaCsv = new QPushButton(row);
    cmdSalvaCsv->setObjectName(QStringLiteral("cmdSalvaCsv"));
    connect(cmdSalvaCsv, &QPushButton::clicked, this, &TfrmStudio::cmdSalvaCsvClick);
    lblSalvato = new QLabel(row);
    lblSalvato->setObjectName(QStringLiteral("lblSalvato"));
    layout->addWidget(cmdSalvaReport);
    layout->addWidget(cmdSalvaCsv);
    layout->addWidget(lblSalvato, 1);
    return row;
}

// ---------------------------------------------------------------------------
// The study

std::nullopt_t TfrmStudio::Refuse(const QString& message) {
    ShowPlainMessageBox(this, message);
    // Converts to an empty optional of the type the caller returns, so a refusal takes one
    // statement there.
    return std::nullopt;
}

// The fields in the order they stand, the first bad one refused with its
// message; the settings are those the game holds now.
std::optional<TStudyConfig> TfrmStudio::ReadFields() {
    QString refusal;
    const std::optional<TRunChoice> choice = Run.Read(
        1, tr("Partite: scrivere un numero intero da 1 a %1.").arg(kMaxStudyGames), refusal);
    if (!choice) return Refuse(refusal);
    TStudyConfig config;
    config.Games = choice->Games;
    config.MaxSpins = choice->MaxSpins;
    config.Seed = choice->Seed;
    config.Threads = DefaultStudyThreads();
    config.Method = choice->Method;
    // Not a field of this window: the study takes over the game's settings as they are when the
    // button is pressed.
    config.Settings = TRunSettings::From(Session.Game());
    return config;
}

void TfrmStudio::cmdAvviaClick() {
    const std::optional<TStudyConfig> config = ReadFields();
    if (!config) return;
    StartStudy(*config, std::nullopt);
}

void TfrmStudio::ShowFields(const TStudyConfig& config) {
    Run.Show({config.Games, config.MaxSpins, config.Seed, config.Method});
}

// Takes both arguments over by value. The lock is stored first because StartStudy calls Take() on
// it; the fields are filled next, so that the user sees which study the question is about.
void TfrmStudio::OfferToGoOn(TKeptStudy kept, TStudyCheckpointLock lock) {
    CheckpointLock = std::move(lock);
    ShowFields(kept.Config);
    QMessageBox question(
        QMessageBox::Question, windowTitle(),
        tr("Il programma si è chiuso durante uno studio: %1 di %2 partite "
           "erano giocate.\nContinuare lo studio?")
            .arg(GroupedCount(kept.State.Games()), GroupedCount(kept.Config.Games)),
        QMessageBox::NoButton, this);
    QPushButton* goOn = question.addButton(tr("Continua"), QMessageBox::AcceptRole);
    question.addButton(tr("Scarta"), QMessageBox::RejectRole);
    question.setDefaultButton(goOn);
    question.exec();
    // Anything but "Continua" discards the study, closing the box included. The configuration is
    // passed by reference and the state is moved out; they are separate members, so the move
    // leaves the configuration intact.
    if (question.clickedButton() == goOn)
        StartStudy(kept.Config, std::move(kept.State));
    else
        RemoveCheckpoint(StudyCheckpointPath());
}

void TfrmStudio::SetCheckpointForTests(uint64_t everyGames, uint64_t killedAfterGames,
                                       uint64_t heldAfterGames) {
    CheckpointEveryGamesForTests = everyGames;
    KilledAfterGamesForTests = killedAfterGames;
    HeldAfterGamesForTests = heldAfterGames;
}

// With resumed empty the study starts at its first game; with a state in it, it goes on from
// there.
void TfrmStudio::StartStudy(const TStudyConfig& config, std::optional<TCheckpointState> resumed) {
    // The old study is destroyed before the new one is built, not by the assignment below, which
    // would have the two exist together for a while.
    Job.reset();
    CheckpointProblemTold = false;
    // Another program's study keeps the checkpoint: this one plays without.
    const bool kept = CheckpointLock.Take();
    std::optional<TJobCheckpoint> checkpoint;
    // Without the lock the checkpoint stays empty, so the job gets no path to write to.
    if (kept) {
        checkpoint.emplace();
        checkpoint->Path = StudyCheckpointPath();
        checkpoint->Resumed = std::move(resumed);
        checkpoint->Schedule.EveryGames = CheckpointEveryGamesForTests;
        checkpoint->KilledAfterGamesForTests = KilledAfterGamesForTests;
    }
    // Called on the study's thread: the window takes the end up in its own.
    // The exact answer is solved alongside, and "Ferma" stops both.
    const auto finished = [this] {
        // Posts a call to the window's event loop instead of running it here; a call still waiting
        // when the window is destroyed is dropped with it.
        QMetaObject::invokeMethod(this, &TfrmStudio::StudyFinished, Qt::QueuedConnection);
    };
    try {
        Job = std::make_unique<TWindowStudy>(
            StudySweep(config), TJobOptions{.OnFinished = finished,
                                            .WithExact = true,
                                            .OnExact = {},
                                            .Checkpoint = std::move(checkpoint),
                                            .Background = false,
                                            .HeldAfterGamesForTests = HeldAfterGamesForTests});
    } catch (const TIoError& error) {
        // Only a study going on fails here: the rows it kept cannot be opened.
        RemoveCheckpoint(StudyCheckpointPath());
        ShowIoErrorBox(this, error);
        return;
    }
    // Cleared now that the new Job exists and before ShowStudyTexts, which would otherwise name
    // the previous study's file as saved.
    SavedName.clear();
    lblSalvato->clear();
    Figures->Clear();
    hstSaldoFinale->Clear();
    hstSaldoMinimo->Clear();
    SetRunning(true);
    ShowStudyTexts();
    ShowProgress();
    tmrProgress->start();
    // Told last, with the study running and its progress on view, because the box holds this
    // method up until it is closed.
    if (!kept)
        TellUnprotected(CheckpointLock.HeldByAnother()
                            ? tr("Un altro programma aperto tiene già al sicuro un suo studio.")
                            : QFile::decodeName(CheckpointLock.Problem().c_str()));
}

void TfrmStudio::cmdFermaClick() {
    // Stop() does not bring the results: they are shown when the end reaches StudyFinished. The
    // button goes off meanwhile, so that a second press is not possible.
    if (Job) Job->Stop();
    Run.cmdFerma->setEnabled(false);
}

void TfrmStudio::StudyFinished() {
    // The call was queued, so a new study may have replaced the one that sent it. Then Job is the
    // new, unfinished one, and its own end will call again.
    if (!Job || !Job->Finished()) return;
    // Stopped first, since a later tick would write the running text over the finished one.
    tmrProgress->stop();
    ShowResults();
    SetRunning(false);
    emit StudyEnded();
    TellCheckpointProblem();
}

void TfrmStudio::TellCheckpointProblem() {
    // One message per study: StartStudy clears the flag and TellUnprotected sets it. The timer
    // asks at each tick, and StudyFinished asks once more for a problem that came after the last
    // one.
    if (CheckpointProblemTold || !Job) return;
    const std::string problem = Job->CheckpointProblem();
    if (!problem.empty()) TellUnprotected(QFile::decodeName(problem.c_str()));
}

void TfrmStudio::TellUnprotected(const QString& why) {
    // Before the box: the progress timer ticks on while it is open.
    CheckpointProblemTold = true;
    ShowFileErrorBox(this, tr("Lo studio non è protetto: se il programma si chiude per un "
                              "guasto, lo studio va perso.\n%1")
                               .arg(why));
}

void TfrmStudio::ShowProgress() {
    if (!Job) return;
    TellCheckpointProblem();
    const TStudyProgress progress = Job->Progress();
    Run.SetDone(ProgressFigures(progress).Done);
    Run.lblAvanzamento->setText(RunningText());
}

void TfrmStudio::ShowResults() {
    const TStudyProgress progress = Job->Progress();
    Run.SetDone(ProgressFigures(progress).Done);
    Run.lblAvanzamento->setText(FinishedText());
    const TSweepCell cell = Job->Cell();
    // Two things can be absent, the exact solution and an answer in it, and either leaves this
    // null. Otherwise it points to data reached through cell, so cell has to live until
    // StudyFigures has read it.
    const TExactAnswer* exact = cell.Exact && cell.Exact->Answer ? &*cell.Exact->Answer : nullptr;
    Figures->SetFigures(StudyFigures(cell.Summary, cell.MeanNet, exact), exact != nullptr);
    hstSaldoFinale->SetHistogram(Job->Histograms().FinalBalance);
    hstSaldoMinimo->SetHistogram(Job->Histograms().LowestBalance);
}

void TfrmStudio::SetRunning(bool running) {
    Run.SetRunning(running);
    // Needs both: no study running and one to save. After construction running is false but Job is
    // null, so the buttons stay off.
    cmdSalvaReport->setEnabled(!running && Job);
    cmdSalvaCsv->setEnabled(!running && Job);
}

// ---------------------------------------------------------------------------
// Saving

// The report as the terminal's JSON, or as a page in the window's language:
// the kind follows the chosen filter, or a name ending in .html.
void TfrmStudio::cmdSalvaReportClick() {
    const QString json = tr("Report JSON (*.json)");
    const QString html = tr("Pagina HTML (*.html)");
    // html is captured as translated here, because the dialog gives back the filter's text and the
    // comparison needs the same string.
    SaveAs({json, html}, [this, html](const std::string& path, const QString& filter) {
        const QString name = QString::fromStdString(path).toLower();
        // The name counts even against the filter: studio.HTM saved under the JSON filter still
        // becomes a page, since the name was put in lower case before.
        if (filter == html || name.endsWith(QStringLiteral(".html")) ||
            name.endsWith(QStringLiteral(".htm")))
            Job->SaveHtmlReport(path, WindowHtmlCaptions());
        else
            Job->SaveReport(path);
    });
}

void TfrmStudio::cmdSalvaCsvClick() {
    SaveAs({}, [this](const std::string& path, const QString&) { Job->SaveCsv(path); });
}

// Through the program's one save path: a failed save leaves any previous
// file whole and is reported in the program's error box.
void TfrmStudio::SaveAs(const QStringList& filters,
                        const std::function<void(const std::string&, const QString&)>& save) {
    if (!Job || !Job->Finished()) return;
    QString filter;
    const QString name = ChooseFileToWrite(this, filters, &filter);
    // No name means the choice was cancelled; nothing is written and the label stays.
    if (name.isEmpty()) return;
    try {
        save(LocalPath(name), filter);
        // Reached just when save() has not thrown, so after a failure the label and SavedName
        // still name the last file that was written.
        SavedName = name;
        lblSalvato->setText(tr("Salvato in %1").arg(name));
    } catch (const TIoError& error) {
        ShowIoErrorBox(this, error);
    }
}

} // namespace terzine
