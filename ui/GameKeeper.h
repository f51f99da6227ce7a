#pragma once

// Keeps the game safe from a crash: at start-up it offers to restore a game
// that a dead program left, and while the program runs it keeps the
// session's journal and syncs it.

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace terzine {

class TSessionJournal;
class TfrmMain;
struct TJournalReading;
struct TRestoreOutcome;

class TGameKeeper final : public QObject {
    Q_OBJECT
  public:
    // Before `window` shows: restores the game of `restoreFile` (terzine
    // --restore), else asks whether to restore the newest interrupted game,
    // keeping the others aside; then starts this program's journal. After
    // a crash, the study that program left is offered too, once the window
    // shows.
    TGameKeeper(TfrmMain& window, const std::optional<std::string>& restoreFile);
    ~TGameKeeper() override;

    // A normal exit: the journal goes, nothing is left to restore.
    void Finish();

  private:
    void StartJournal(const TJournalReading* restored);
    void TellRestoreProblems(const TRestoreOutcome& outcome, const std::string& keptAside);

    TfrmMain& Window;
    std::string Folder;
    std::unique_ptr<TSessionJournal> Journal;
    QTimer* SyncTimer = nullptr;
};

} // namespace terzine
