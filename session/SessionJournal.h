#pragma once

// The journal of a session, kept as it is played, and the game a journal
// holds rebuilt in a session.

#include "session/Journal.h"
#include "session/Session.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace terzine {

// Turns everything the session tells into journal entries. Built once the
// session holds its game: a new journal starts with that game, which has no
// spins yet; a restored one goes on from `restored`, the entries the session
// was rebuilt from (TRestoreOutcome::Kept).
class TSessionJournal final : private TSessionObserver {
  public:
    TSessionJournal(TSession& session, const std::string& folder,
                    const TJournalReading* restored = nullptr);
    ~TSessionJournal() override;
    TSessionJournal(const TSessionJournal&) = delete;
    TSessionJournal& operator=(const TSessionJournal&) = delete;

    // Called once, when the journal stops keeping the game (the folder
    // cannot be written, the disk is full), with why.
    void OnUnprotected(std::function<void(const std::string&)> report);

    // At most once a second; from a timer, so that the last spins of a run
    // that stopped are synced too.
    void SyncIfDue();
    // The window lost the focus: the player may be about to switch off.
    void Sync();
    // A normal exit: nothing left to restore.
    void Finish();

    const std::string& Path() const { return Writer.Path(); }

  private:
    void GameStarted(const TGame& game, uint32_t seed) override;
    void Reseeded(uint32_t seed) override;
    void SpinFileOpened(const std::string& path) override;
    void SpinFileClosed(TSpinFileEnd why) override;
    void SpinFileLineSkipped() override;
    void SpinListed(TSpinKind kind, int32_t number) override;
    void SpinUndone() override;
    void SettingChanged(int32_t TGame::*setting, int32_t value) override;
    void ReportFailure();

    TSession& Session;
    TJournalWriter Writer;
    std::function<void(const std::string&)> Unprotected;
};

struct TRestoreOutcome {
    uint64_t Spins = 0; // listed spins rebuilt, undone ones left out
    // The journal held more than its whole entries, or an entry the game
    // could not play again: the rest is lost.
    bool Damaged = false;
    // The spin file being read could not be opened again where it was left;
    // the game goes on with the random draw.
    bool SpinFileLost = false;
    // The entries the session was rebuilt from, for the journal that goes on
    // from here.
    TJournalReading Kept;
};

// The spins the game's list holds at the journal's end, as a restore gives
// it, to say what restoring would bring back.
uint64_t SpinsListed(const TJournalReading& reading);

// Rebuilds silently in `session` (just started) the game `reading` holds:
// no message, no beep, no reseeding; afterwards the session reads the same
// spin file from the same place, if it still can.
TRestoreOutcome RestoreSession(TSession& session, const TJournalReading& reading);

} // namespace terzine
