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
    // The lock is taken on the folder, which is there anyway: a file of its
    // own would be left behind by every program that held it, and removing
    // it while others may have it open would let two programs hold it.
    const std::string path = JournalFolder();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 ? errno : ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
    Busy = error == EWOULDBLOCK;
    Why = error ? path + ": " + std::strerror(error) : "";
    if (error && fd >= 0) ::close(fd);
    if (!error) Fd = fd;
    return !error;
}

} // namespace terzine
