/*
 * Names the checkpoint's path in the journal's folder and guards it with a lock on a separate
 * file. Take makes the folder, opens the lock file and tries flock without waiting. The open
 * descriptor stands for the lock, so a move hands it over and leaves -1 behind, and the destructor
 * closes it.
 */
#include "ui/StudyCheckpoint.h"

#include "session/JournalFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace terzine {

namespace {

constexpr const char* kStudyCheckpointName = "study.checkpoint";
// Apart from the checkpoint, which every save replaces.
constexpr const char* kStudyLockName = "study.checkpoint.lock";

} // namespace

std::string StudyCheckpointPath() {
    return JournalFolder() + "/" + kStudyCheckpointName;
}

void MakeStudyCheckpointFolder() {
    std::error_code ignored;
    std::filesystem::create_directories(JournalFolder(), ignored);
}

TStudyCheckpointLock::TStudyCheckpointLock(TStudyCheckpointLock&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), Busy(other.Busy), Why(std::move(other.Why)) {}

TStudyCheckpointLock& TStudyCheckpointLock::operator=(TStudyCheckpointLock&& other) noexcept {
    if (this != &other) {
        if (Fd >= 0) ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
        Busy = other.Busy;
        Why = std::move(other.Why);
    }
    return *this;
}

TStudyCheckpointLock::~TStudyCheckpointLock() {
    if (Fd >= 0) ::close(Fd);
}

bool TStudyCheckpointLock::Take() {
    if (Fd >= 0) return true;
    MakeStudyCheckpointFolder();
    const std::string path = JournalFolder() + "/" + kStudyLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Keeps the errno of the step that failed: open's when there is no descriptor, else flock's,
    // else 0. LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which sets Busy.
    const int error = fd < 0 ? errno : ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
    Busy = error == EWOULDBLOCK;
    Why = error ? path + ": " + std::strerror(error) : "";
    if (error && fd >= 0) ::close(fd);
    if (!error) Fd = fd;
    return !error;
}

} // namespace terzine
