#pragma once

#include "session/JournalFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace terzine {

// Where journals live, how programs share that folder, and reading a journal
// file back. A running program writes game-<pid>-<random>.journal and holds
// an exclusive flock on it for its whole life, so a journal whose lock is
// free belongs to a program that died: an interrupted game. Interrupted games
// that are not restored are renamed kept-<date>-<time>-<pid>-<random>.journal
// in the same folder.
//
// At start: FindInterruptedJournals; keep all but the first aside; read the
// first and offer it. Restoring makes this program's writer with that
// reading (TJournalWriter(folder, &reading)), replays it into the game with
// the writer left out, then removes the old journal, or keeps it aside when
// it was damaged; declining keeps it aside. Then PruneKeptAside.

constexpr const char* kJournalFolderName = "terzine";
constexpr size_t kKeptAsideGames = 10;

// $XDG_STATE_HOME/terzine, else ~/.local/state/terzine (a relative
// XDG_STATE_HOME is invalid and ignored).
std::string JournalFolder();

// An open file descriptor, closed with its owner.
class TFd {
  public:
    TFd() = default;
    explicit TFd(int fd) : Fd(fd) {}
    TFd(TFd&& other) noexcept : Fd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept;
    ~TFd();
    int Get() const { return Fd; }
    int Release();

  private:
    int Fd = -1;
};

// A journal file this process holds the lock of.
struct TLockedJournal {
    std::string Path;
    TFd File;
    int64_t ModifiedNs = 0; // the last write, for ordering games by age
};

// A new journal holding `initialBytes`, under a name no other program uses,
// locked before it appears under that name. Throws TIoError.
TLockedJournal CreateJournal(const std::string& folder, std::string_view initialBytes);

// The folder's interrupted journals, newest first, each locked by this
// process, so that two programs started at once never take the same one.
// Never throws: a missing or unreadable folder has none.
std::vector<TLockedJournal> FindInterruptedJournals(const std::string& folder);

// Never throws: an unreadable file reads as a damaged journal with its
// Problem set, and keeps the whole entries read before the failure.
TJournalReading ReadJournalFile(const std::string& path);
// The same from an open file, read from its start.
TJournalReading ReadJournalFd(int fd, const std::string& name);
TJournalReading ReadJournal(const TLockedJournal& journal);

// Renames the journal to a kept-aside name in its folder and returns that
// path. Throws TIoError.
std::string KeepAside(TLockedJournal&& journal);

// Removes a journal that is no longer needed (it was restored whole).
// Throws TIoError.
void RemoveJournal(TLockedJournal&& journal);

// The kept-aside games, newest first.
std::vector<std::string> KeptAsideJournals(const std::string& folder);

// Removes all but the newest `keep` kept-aside games; best effort, never throws.
void PruneKeptAside(const std::string& folder, size_t keep = kKeptAsideGames);

} // namespace terzine
