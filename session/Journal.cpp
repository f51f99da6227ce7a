#include "session/Journal.h"

#include "core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace terzine {
namespace {

// An import is written in pieces of about this size.
constexpr size_t kBatchBytes = 64 * 1024;

} // namespace

TJournalWriter::TJournalWriter(const std::string& folder, const TJournalReading* continued)
    : Encoder(continued ? TJournalEncoder(continued->Chain) : TJournalEncoder()),
      LastSync(TJournalClock::now()) {
    try {
        TLockedJournal journal = CreateJournal(
            folder, continued ? std::string_view(continued->Bytes) : TJournalEncoder::kHeader);
        FilePath = std::move(journal.Path);
        Fd = journal.File.Release();
        Unsynced = true;
    } catch (const TIoError& error) {
        Failure = error.what();
    }
}

TJournalWriter::~TJournalWriter() {
    if (Fd >= 0) ::close(Fd);
}

void TJournalWriter::Fail(const std::string& what, int error) {
    if (Failure.empty()) Failure = FilePath + ": " + what + ": " + std::strerror(error);
}

// One write(2) for the entries in Pending; a short write is continued, and a
// failure cuts the file back to its last whole entry so that it stays a
// clean journal of the game so far.
void TJournalWriter::Append(std::string_view bytes) {
    if (!Protected()) return;
    const off_t before = ::lseek(Fd, 0, SEEK_CUR);
    while (!bytes.empty()) {
        const ssize_t written = ::write(Fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail("cannot write", written < 0 ? errno : ENOSPC);
            if (before >= 0 && ::ftruncate(Fd, before) == 0) ::lseek(Fd, before, SEEK_SET);
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    Unsynced = true;
}

void TJournalWriter::Flush() {
    Append(Pending);
    Pending.clear();
}

void TJournalWriter::Start(const TRunSettings& settings, uint32_t seed) {
    Encoder.Start(Pending, settings, seed);
    Flush();
}

void TJournalWriter::Reseed(uint32_t seed) {
    Encoder.Reseed(Pending, seed);
    Flush();
}

void TJournalWriter::SpinFileOpened(std::string_view path) {
    if (!Encoder.SpinFileOpened(Pending, path) && Protected())
        Fail("cannot record the spin file", ENAMETOOLONG);
    Flush();
}

void TJournalWriter::SpinFileClosed() {
    Encoder.SpinFileClosed(Pending);
    Flush();
}

void TJournalWriter::SpinFileLineSkipped() {
    Encoder.SpinFileLineSkipped(Pending);
    Flush();
}

void TJournalWriter::Spin(TSpinKind kind, int32_t number) {
    Encoder.Spin(Pending, kind, number);
    Flush();
}

void TJournalWriter::Spins(std::span<const TJournalSpin> spins) {
    for (const TJournalSpin& spin : spins) {
        Encoder.Spin(Pending, spin.Kind, spin.Number);
        if (Pending.size() >= kBatchBytes) Flush();
    }
    Flush();
}

void TJournalWriter::Undo() {
    Encoder.Undo(Pending);
    Flush();
}

void TJournalWriter::SettingChanged(int index, int32_t value) {
    Encoder.SettingChanged(Pending, index, value);
    Flush();
}

void TJournalWriter::SyncIfDue(TJournalClock::time_point now) {
    if (Unsynced && now - LastSync >= std::chrono::seconds(1)) Sync();
}

void TJournalWriter::Sync() {
    if (!Unsynced || !Protected()) return;
    LastSync = TJournalClock::now();
    if (::fdatasync(Fd) != 0) return Fail("cannot sync", errno);
    // The new file's name must survive a power cut as well as its bytes.
    if (!FolderSynced) {
        const auto slash = FilePath.find_last_of('/');
        const TFd folder(
            ::open(FilePath.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0 && ::fsync(folder.Get()) == 0) FolderSynced = true;
    }
    Unsynced = false;
}

void TJournalWriter::Finish() {
    if (Fd < 0) return;
    // Removed while still locked, so no other program takes it up meanwhile.
    ::unlink(FilePath.c_str());
    ::close(Fd);
    Fd = -1;
    Unsynced = false;
}

std::optional<std::string> TJournalWriter::TakeFailure() {
    if (Failure.empty() || FailureTaken) return std::nullopt;
    FailureTaken = true;
    return Failure;
}

} // namespace terzine
