#pragma once

// The study window's study kept safe from a crash: its checkpoint lives in
// the state folder beside the game's journal, under one name.

#include <string>

namespace terzine {

// The study window's checkpoint, in the journal's folder.
std::string StudyCheckpointPath();
// Makes the journal's folder, for a checkpoint saved before any journal.
// Best effort: a folder that cannot be made fails the first save instead.
void MakeStudyCheckpointFolder();

// One program at a time keeps its study in the checkpoint: it holds a lock
// on the checkpoint's folder for as long as its study window lives, so that
// a second program neither overwrites that checkpoint nor offers it back
// while the first still plays. The lock ends with the program, crashed or
// not, and leaves no file behind.
class TStudyCheckpointLock {
  public:
    TStudyCheckpointLock() = default;
    TStudyCheckpointLock(TStudyCheckpointLock&& other) noexcept;
    TStudyCheckpointLock& operator=(TStudyCheckpointLock&& other) noexcept;
    ~TStudyCheckpointLock();

    // Takes the lock unless this holds it already; false when another
    // program holds it or it cannot be made.
    bool Take();
    bool Held() const { return Fd >= 0; }
    // Why the last Take failed: another program holds the lock, or the
    // lock's file could not be opened (then Problem says why).
    bool HeldByAnother() const { return Busy; }
    const std::string& Problem() const { return Why; }

  private:
    int Fd = -1;
    bool Busy = false;
    std::string Why;
};

} // namespace terzine
