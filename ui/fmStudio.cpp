#include "ui/fmStudio.h"

#include "core/TextFile.h"
#include "session/Session.h"
#include "study/StudyJob.h"
#include "study/StudyProgress.h"
#include "ui/HistogramView.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>

namespace terzine {
namespace {

constexpr int kProgressMilliseconds = 100;
constexpr int kProgressSteps = 1000;

const QString kGamesMessage =
    QStringLiteral("Partite: scrivere un numero intero da 1 a %1.").arg(kMaxStudyGames);
const QString kSpinsMessage =
    QStringLiteral("Boules massime: scrivere un numero intero da 1 a %1.").arg(kMaxGameSpins);
const QString kSeedMessage = QStringLiteral(
    "Seme: scrivere un numero intero da 0 a 18446744073709551615, oppure lasciarlo vuoto per "
    "prenderlo a caso.");

// Digits only, blanks around them allowed, from `least` to `most`.
std::optional<uint64_t> WholeNumber(const QString& text, uint64_t least, uint64_t most) {
    const QByteArray digits = text.trimmed().toLatin1();
    const char* end = digits.constData() + digits.size();
    uint64_t value = 0;
    const auto result = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
}

std::string LocalPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString Count(uint64_t value) {
    return QLocale(QLocale::Italian).toString(static_cast<qulonglong>(value));
}

QString MillionsPerSecond(double rate) {
    return QLocale(QLocale::Italian).toString(rate / 1e6, 'f', 2) + QStringLiteral(" M boules/s");
}

QString Duration(double seconds) {
    return QString::fromStdString(DurationText(seconds));
}

QString RunningText(const TStudyProgress& progress) {
    const TProgressFigures figures = ProgressFigures(progress);
    const QString left = figures.SecondsLeft ? Duration(*figures.SecondsLeft) : QStringLiteral("?");
    return QStringLiteral("%1 di %2 partite · %3 · %4 rimanenti")
        .arg(Count(progress.GamesDone), Count(progress.GamesTotal),
             MillionsPerSecond(figures.SpinsPerSecond), left);
}

QString FinishedText(const TStudyProgress& progress, bool partial) {
    const TProgressFigures figures = ProgressFigures(progress);
    const double seconds = std::chrono::duration<double>(progress.Elapsed).count();
    const QString games =
        partial ? QStringLiteral("Interrotto, risultato parziale: %1 di %2 partite")
                      .arg(Count(progress.GamesDone), Count(progress.GamesTotal))
                : QStringLiteral("Completato: %1 partite").arg(Count(progress.GamesDone));
    return QStringLiteral("%1 in %2 · %3")
        .arg(games, Duration(seconds), MillionsPerSecond(figures.SpinsPerSecond));
}

} // namespace

TfrmStudio::TfrmStudio(const TSession& session) : QWidget(nullptr, Qt::Window), Session(session) {
    setObjectName(QStringLiteral("frmStudio"));
    setWindowTitle(QStringLiteral("Studio"));
    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(kProgressMilliseconds);
    connect(tmrProgress, &QTimer::timeout, this, &TfrmStudio::ShowProgress);
    BuildWindow();
    SetRunning(false);
}

TfrmStudio::~TfrmStudio() = default;

// ---------------------------------------------------------------------------
// Layout

void TfrmStudio::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildFields());
    layout->addWidget(BuildProgress());
    layout->addWidget(BuildResults(), 1);
    layout->addWidget(BuildSaveButtons());
    resize(1000, 800);
}

QWidget* TfrmStudio::BuildFields() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto field = [&](QLineEdit*& box, const char* name, const char* caption, const char* text) {
        box = new QLineEdit(QString::fromLatin1(text), row);
        box->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(QString::fromUtf8(caption), row);
        label->setBuddy(box);
        box->setAccessibleName(label->text().remove(QLatin1Char('&')));
        layout->addWidget(label);
        layout->addWidget(box);
    };
    field(txtPartite, "txtPartite", "&Partite", "10000");
    field(txtBoules, "txtBoules", "&Boules massime", "100000");
    field(txtSeme, "txtSeme", "&Seme", "");
    txtSeme->setPlaceholderText(QStringLiteral("a caso"));

    cmbMetodo = new QComboBox(row);
    cmbMetodo->setObjectName(QStringLiteral("cmbMetodo"));
    cmbMetodo->setAccessibleName(QStringLiteral("Metodo"));
    cmbMetodo->addItems({QStringLiteral("Automatico"), QStringLiteral("Manuale")});
    auto* methodLabel = new QLabel(QStringLiteral("&Metodo"), row);
    methodLabel->setBuddy(cmbMetodo);
    layout->addWidget(methodLabel);
    layout->addWidget(cmbMetodo);

    cmdAvvia = new QPushButton(QStringLiteral("Avvia"), row);
    cmdAvvia->setObjectName(QStringLiteral("cmdAvvia"));
    cmdAvvia->setDefault(true);
    connect(cmdAvvia, &QPushButton::clicked, this, &TfrmStudio::cmdAvviaClick);
    cmdFerma = new QPushButton(QStringLiteral("Ferma"), row);
    cmdFerma->setObjectName(QStringLiteral("cmdFerma"));
    connect(cmdFerma, &QPushButton::clicked, this, &TfrmStudio::cmdFermaClick);
    layout->addWidget(cmdAvvia);
    layout->addWidget(cmdFerma);
    return row;
}

QWidget* TfrmStudio::BuildProgress() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    pbPartite = new QProgressBar(box);
    pbPartite->setObjectName(QStringLiteral("pbPartite"));
    pbPartite->setAccessibleName(QStringLiteral("Avanzamento"));
    pbPartite->setRange(0, kProgressSteps);
    pbPartite->setValue(0);
    lblAvanzamento = new QLabel(box);
    lblAvanzamento->setObjectName(QStringLiteral("lblAvanzamento"));
    lblAvanzamento->setAccessibleName(QStringLiteral("Partite giocate"));
    lblSeme = new QLabel(box);
    lblSeme->setObjectName(QStringLiteral("lblSeme"));
    lblSeme->setAccessibleName(QStringLiteral("Seme usato"));
    lblSeme->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(pbPartite);
    layout->addWidget(lblAvanzamento);
    layout->addWidget(lblSeme);
    return box;
}

QWidget* TfrmStudio::BuildResults() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    txtReport = new QPlainTextEdit(box);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setAccessibleName(QStringLiteral("Report"));
    // Tab moves on, so the window stays usable by keyboard alone.
    txtReport->setTabChangesFocus(true);
    txtReport->setReadOnly(true);
    txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(txtReport, 3);

    auto* charts = new QHBoxLayout;
    hstSaldoFinale = new THistogramView(QStringLiteral("Saldo finale"), box);
    hstSaldoFinale->setObjectName(QStringLiteral("hstSaldoFinale"));
    hstSaldoFinale->setAccessibleName(QStringLiteral("Istogramma del saldo finale"));
    hstSaldoMinimo = new THistogramView(QStringLiteral("Saldo minimo"), box);
    hstSaldoMinimo->setObjectName(QStringLiteral("hstSaldoMinimo"));
    hstSaldoMinimo->setAccessibleName(QStringLiteral("Istogramma del saldo minimo"));
    charts->addWidget(hstSaldoFinale);
    charts->addWidget(hstSaldoMinimo);
    layout->addLayout(charts, 2);
    return box;
}

QWidget* TfrmStudio::BuildSaveButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdSalvaReport = new QPushButton(QStringLiteral("Salva report"), row);
    cmdSalvaReport->setObjectName(QStringLiteral("cmdSalvaReport"));
    connect(cmdSalvaReport, &QPushButton::clicked, this, &TfrmStudio::cmdSalvaReportClick);
    cmdSalvaCsv = new QPushButton(QStringLiteral("Salva CSV"), row);
    cmdSalvaCsv->setObjectName(QStringLiteral("cmdSalvaCsv"));
    connect(cmdSalvaCsv, &QPushButton::clicked, this, &TfrmStudio::cmdSalvaCsvClick);
    lblSalvato = new QLabel(row);
    lblSalvato->setObjectName(QStringLiteral("lblSalvato"));
    lblSalvato->setAccessibleName(QStringLiteral("File salvato"));
    layout->addWidget(cmdSalvaReport);
    layout->addWidget(cmdSalvaCsv);
    layout->addWidget(lblSalvato, 1);
    return row;
}

// ---------------------------------------------------------------------------
// The study

std::nullopt_t TfrmStudio::Refuse(const QString& message) {
    ShowPlainMessageBox(this, message);
    return std::nullopt;
}

// The fields in the order they stand, the first bad one refused with its
// message; the settings are those the game holds now.
std::optional<TStudyConfig> TfrmStudio::ReadFields() {
    TStudyConfig config;
    const auto games = WholeNumber(txtPartite->text(), 1, kMaxStudyGames);
    if (!games) return Refuse(kGamesMessage);
    const auto spins = WholeNumber(txtBoules->text(), 1, kMaxGameSpins);
    if (!spins) return Refuse(kSpinsMessage);
    const bool randomSeed = txtSeme->text().trimmed().isEmpty();
    const auto seed = randomSeed ? std::optional<uint64_t>(RandomStudySeed())
                                 : WholeNumber(txtSeme->text(), 0, UINT64_MAX);
    if (!seed) return Refuse(kSeedMessage);
    config.Games = *games;
    config.MaxSpins = *spins;
    config.Seed = *seed;
    config.Threads = DefaultStudyThreads();
    config.Method = cmbMetodo->currentIndex() == 0 ? TMethod::Auto : TMethod::Manual;
    config.Settings = TRunSettings::From(Session.Game());
    return config;
}

void TfrmStudio::cmdAvviaClick() {
    const std::optional<TStudyConfig> config = ReadFields();
    if (!config) return;
    Job.reset();
    // Called on the study's thread: the window takes the end up in its own.
    // The exact answer is solved alongside, and "Ferma" stops both.
    Job = std::make_unique<TStudyJob>(
        *config, [this] { QMetaObject::invokeMethod(this, &TfrmStudio::StudyFinished, Qt::QueuedConnection); },
        true);
    lblSeme->setText(QStringLiteral("Seme usato: %1 (partita g: flusso g del seme %1)")
                         .arg(static_cast<qulonglong>(config->Seed)));
    lblSalvato->clear();
    txtReport->clear();
    hstSaldoFinale->Clear();
    hstSaldoMinimo->Clear();
    SetRunning(true);
    ShowProgress();
    tmrProgress->start();
}

void TfrmStudio::cmdFermaClick() {
    if (Job) Job->Stop();
    cmdFerma->setEnabled(false);
}

void TfrmStudio::StudyFinished() {
    if (!Job || !Job->Finished()) return;
    tmrProgress->stop();
    ShowResults();
    SetRunning(false);
    emit StudyEnded();
}

void TfrmStudio::ShowProgress() {
    if (!Job) return;
    const TStudyProgress progress = Job->Progress();
    pbPartite->setValue(static_cast<int>(ProgressFigures(progress).Done * kProgressSteps));
    lblAvanzamento->setText(RunningText(progress));
}

void TfrmStudio::ShowResults() {
    const TStudyProgress progress = Job->Progress();
    pbPartite->setValue(static_cast<int>(ProgressFigures(progress).Done * kProgressSteps));
    lblAvanzamento->setText(FinishedText(progress, Job->Outcome().Interrupted));
    txtReport->setPlainText(QString::fromStdString(Job->ReportText()));
    hstSaldoFinale->SetHistogram(Job->Histograms().FinalBalance);
    hstSaldoMinimo->SetHistogram(Job->Histograms().LowestBalance);
}

void TfrmStudio::SetRunning(bool running) {
    for (QWidget* field : {static_cast<QWidget*>(txtPartite), static_cast<QWidget*>(txtBoules),
                           static_cast<QWidget*>(txtSeme), static_cast<QWidget*>(cmbMetodo)})
        field->setEnabled(!running);
    cmdAvvia->setEnabled(!running);
    cmdFerma->setEnabled(running);
    cmdSalvaReport->setEnabled(!running && Job);
    cmdSalvaCsv->setEnabled(!running && Job);
}

// ---------------------------------------------------------------------------
// Saving

void TfrmStudio::cmdSalvaReportClick() {
    SaveAs([this](const std::string& path) { Job->SaveReport(path); });
}

void TfrmStudio::cmdSalvaCsvClick() {
    SaveAs([this](const std::string& path) { Job->SaveCsv(path); });
}

// Through the program's one save path: a failed save leaves any previous
// file whole and is reported in the program's error box.
void TfrmStudio::SaveAs(const std::function<void(const std::string&)>& save) {
    if (!Job || !Job->Finished()) return;
    const QString name = ChooseFileToWrite();
    if (name.isEmpty()) return;
    if (QFileInfo::exists(name) && !ConfirmOverwrite()) return;
    try {
        save(LocalPath(name));
        lblSalvato->setText(QStringLiteral("Salvato in ") + name);
    } catch (const TIoError& error) {
        ShowIoErrorBox(this, error);
    }
}

QString TfrmStudio::ChooseFileToWrite() {
    QFileDialog sd(this);
    sd.setObjectName(QStringLiteral("sd"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    sd.setFileMode(QFileDialog::AnyFile);
    sd.setDirectory(QDir::currentPath());
    // The window asks its own question, in the main window's words.
    sd.setOption(QFileDialog::DontConfirmOverwrite);
    if (sd.exec() != QDialog::Accepted) return {};
    return sd.selectedFiles().value(0);
}

bool TfrmStudio::ConfirmOverwrite() {
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Warning"),
                         QStringLiteral("File già presente. Vuoi sostituire?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    return question.exec() != QMessageBox::No;
}

} // namespace terzine
