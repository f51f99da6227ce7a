#pragma once

// The journal's file writer: a session's entries appended to a file of its
// own as they are played, synced at most once a second, and failures kept
// away from the game. The bytes come from the format (JournalFormat.h); the
// folder, its names and its locks from JournalFiles.h, included here so that
// a user of the journal finds the reader beside the writer.

#include "session/JournalFiles.h"
#include "session/JournalFormat.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace terzine {

using TJournalClock = std::chrono::steady_clock;

// Appends a session's entries to a journal file of its own, one write(2) an
// entry, so that every listed spin is in the kernel once it is listed: a
// killed program loses no listed spin, a power cut at most the last second. The
// file is synced only when asked. A failure (read-only folder, full disk)
// never reaches the game: the writer goes quiet, keeps its first error for
// the caller to show once, and the game plays on unprotected.
class TJournalWriter {
  public:
    // Makes a journal in `folder` (creating the folder), locked for this
    // process's life. With `continued`, the journal starts with that one's
    // whole entries, so a restored game goes on where it stopped; the
    // restored entries themselves are not written again.
    explicit TJournalWriter(const std::string& folder, const TJournalReading* continued = nullptr);
    // Closes without removing: only a normal exit (Finish) removes the journal.
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    void Start(const TRunSettings& settings, uint32_t seed);
    void Reseed(uint32_t seed);
    void SpinFileOpened(std::string_view path);
    void SpinFileClosed();
    void SpinFileLineSkipped();
    void Spin(TSpinKind kind, int32_t number);
    // Many spins listed at once (an import): large writes instead of one each.
    void Spins(std::span<const TJournalSpin> spins);
    void Undo();
    void SettingChanged(int index, int32_t value);

    // Syncs when something is unsynced and the last sync is a second old.
    // The caller calls it after entries and from a timer while SyncPending.
    void SyncIfDue(TJournalClock::time_point now);
    // Syncs now (the window loses focus).
    void Sync();
    bool SyncPending() const { return Unsynced; }

    // A normal exit: removes the journal and releases its lock.
    void Finish();

    // False once anything failed: later entries are no longer kept.
    bool Protected() const { return Fd >= 0 && Failure.empty(); }
    // The first failure, once; nothing afterwards or while all is well.
    std::optional<std::string> TakeFailure();
    const std::string& Path() const { return FilePath; }

  private:
    void Append(std::string_view bytes);
    void Fail(const std::string& what, int error);
    void Flush();

    std::string FilePath;
    int Fd = -1;
    TJournalEncoder Encoder;
    std::string Pending; // the entry being written; reused to spare allocations
    bool Unsynced = false;
    bool FolderSynced = false;
    TJournalClock::time_point LastSync;
    std::string Failure;
    bool FailureTaken = false;
};

} // namespace terzine
