/*
 * Decides at start-up what becomes of the journals that earlier runs left, then gives the session
 * a journal of its own, synced by a timer and whenever the application stops being active. The
 * constructor keeps a fixed order: find and read, ask, restore, start the new journal, and only
 * then move or remove the old one. What has to be told rather than asked is posted through
 * zero-length timers, so it appears once the event loop runs.
 */
#include "ui/GameKeeper.h"

#include "core/TextFile.h"
#include "session/JournalFiles.h"
#include "session/SessionJournal.h"
#include "ui/AppIdentity.h"
#include "ui/MessageBoxes.h"
#include "ui/KeptStudyOffer.h"
#include "ui/fmMain.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace terzine {
namespace {

constexpr int kSyncMilliseconds = 1000;

QString Local(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

// Asks, in a message box of its own, whether to restore the interrupted
// game; Enter restores.
bool AskToRestore(uint64_t spins, const std::string& folder) {
    QMessageBox question(
        QMessageBox::Question, kApplicationTitle,
        TGameKeeper::tr("Il programma si è chiuso durante una partita, che contiene %1 boules.\n"
                        "Ripristinare la partita interrotta?\n\n"
                        "Altrimenti la partita resta conservata in %2 e si può ripristinare "
                        "con: terzine --restore FILE")
            .arg(spins)
            .arg(Local(folder)));
    QPushButton* restore =
        question.addButton(TGameKeeper::tr("Ripristina"), QMessageBox::AcceptRole);
    question.addButton(TGameKeeper::tr("Nuova partita"), QMessageBox::RejectRole);
    question.setDefaultButton(restore);
    question.exec();
    // Esc or the close button ends the box without `restore` clicked and so counts as a new game;
    // the old journal is then kept aside, not deleted.
    return question.clickedButton() == restore;
}

// Best effort: a journal that cannot be moved stays where it is and is
// offered again at the next start.
std::string KeepAsideQuietly(TLockedJournal&& journal) {
    try {
        return KeepAside(std::move(journal));
    } catch (const TIoError&) {
        return journal.Path;
    }
}

} // namespace

TGameKeeper::TGameKeeper(TfrmMain& window, const std::optional<std::string>& restoreFile)
    : QObject(&window), Window(window), Folder(JournalFolder()) {
    std::vector<TLockedJournal> interrupted;
    // With a file named on the command line the folder is not searched for interrupted journals,
    // so none is moved, offered or removed at this start.
    if (!restoreFile) interrupted = FindInterruptedJournals(Folder);
    // Several programs died: the newest game is offered, the others kept.
    for (size_t i = 1; i < interrupted.size(); ++i)
        KeepAsideQuietly(std::move(interrupted[i]));

    std::optional<TJournalReading> reading;
    if (restoreFile)
        reading = ReadJournalFile(*restoreFile);
    else if (!interrupted.empty())
        reading = ReadJournal(interrupted.front());

    // A pass over the whole journal: taken once.
    const uint64_t spins = reading ? SpinsListed(*reading) : 0;
    // A journal with 0 spins and no damage is dropped without a question. A damaged one is offered
    // even at 0 spins, since what can be read need not be all that was played.
    const bool worthOffering = reading && (spins > 0 || reading->Damaged);
    const bool restore = worthOffering && (restoreFile || AskToRestore(spins, Folder));
    if (restore) {
        const TRestoreOutcome outcome = RestoreSession(Window.Session(), *reading);
        // The new journal starts from the restored game before the old one is removed, so a crash
        // between the two steps still leaves the old file to restore.
        StartJournal(&outcome.Kept);
        // A file given with --restore is not moved here, so its own path is what the damage
        // message names.
        std::string keptAside = restoreFile.value_or("");
        if (!interrupted.empty()) {
            if (outcome.Damaged)
                keptAside = KeepAsideQuietly(std::move(interrupted.front()));
            else
                try {
                    RemoveJournal(std::move(interrupted.front()));
                } catch (const TIoError&) {
                }
        }
        TellRestoreProblems(outcome, keptAside);
    } else {
        StartJournal(nullptr);
        // Moving from an element leaves the vector's size alone, so empty() still tells, here and
        // below, whether a journal was found.
        if (!interrupted.empty()) {
            if (worthOffering)
                KeepAsideQuietly(std::move(interrupted.front()));
            else
                try {
                    RemoveJournal(std::move(interrupted.front()));
                } catch (const TIoError&) {
                }
        }
    }
    PruneKeptAside(Folder);
    // A program that died may have left its study too: offered once the
    // window shows, whatever became of the game.
    if (!interrupted.empty() || restoreFile)
        QTimer::singleShot(0, this, [this] { OfferKeptStudy(Window.SideWindows()); });
}

// Defined here, where TSessionJournal is complete: the unique_ptr needs that to delete it.
TGameKeeper::~TGameKeeper() = default;

void TGameKeeper::StartJournal(const TJournalReading* restored) {
    Journal = std::make_unique<TSessionJournal>(Window.Session(), Folder, restored);
    // Said once, after the window shows; the game plays on unprotected.
    Journal->OnUnprotected([this](const std::string& why) {
        // Built now and captured by value, since `why` is only a reference to the caller's string.
        const QString text =
            tr("La partita non è protetta: se il programma si chiude per un guasto, "
               "la partita va persa.\n%1")
                .arg(Local(why));
        QTimer::singleShot(0, &Window, [this, text] { ShowFileErrorBox(&Window, text); });
    });
    SyncTimer = new QTimer(this);
    SyncTimer->setInterval(kSyncMilliseconds);
    connect(SyncTimer, &QTimer::timeout, this, [this] { Journal->SyncIfDue(); });
    SyncTimer->start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) Journal->Sync();
            });
}

void TGameKeeper::TellRestoreProblems(const TRestoreOutcome& outcome,
                                      const std::string& keptAside) {
    QString text;
    if (outcome.Damaged)
        text += tr("Ripristinate %1 boules: il resto della partita era danneggiato.\n"
                   "Il file della partita è conservato in %2.\n")
                    .arg(outcome.Spins)
                    .arg(Local(keptAside));
    if (outcome.SpinFileLost)
        text +=
            tr("Il file dei numeri non si può riaprire: si prosegue con l'estrazione casuale.\n");
    if (!text.isEmpty())
        QTimer::singleShot(0, &Window,
                           [this, text] { ShowPlainMessageBox(&Window, text.trimmed()); });
}

void TGameKeeper::Finish() {
    // Stopped first, so that no tick calls SyncIfDue on a finished journal.
    SyncTimer->stop();
    Journal->Finish();
}

} // namespace terzine
