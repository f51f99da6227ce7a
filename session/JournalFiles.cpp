/*
 * Creates, finds, reads and puts aside the journals of one folder, telling a running game's
 * journal from an abandoned one by an exclusive flock. A journal is locked and filled under a
 * hidden name, then renamed to its live name. FindInterruptedJournals takes the live names it can
 * lock. The TLockedJournal it returns owns that lock through its descriptor, and KeepAside and
 * RemoveJournal rename or unlink the file before letting go.
 */
#include "session/JournalFiles.h"

#include "core/TextFile.h"
#include "core/XdgFolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {
namespace {

// The prefixes must not begin one another, since IsNamed tells the kinds of file apart by them.
constexpr std::string_view kLivePrefix = "game-";
constexpr std::string_view kKeptPrefix = "kept-";
constexpr std::string_view kSuffix = ".journal";
// A journal being created: hidden, and not yet named like a live journal,
// so no other program sees it before it is locked and whole.
constexpr std::string_view kNewPrefix = ".game-";
constexpr std::string_view kNewSuffix = ".new";
// Only a name already taken uses up an attempt; other errors end the creation at once.
constexpr int kNameAttempts = 100;
// Read a piece at a time, so that a damaged tail is read no further than a
// piece past the damage, however long it is.
constexpr size_t kReadChunk = 1 << 20;

// The strict comparison demands a unique part: "game-" and ".journal" take 13 characters, so a
// live name has at least 14.
bool IsNamed(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

// The part of a journal's name that makes it unique: "<pid>-<random>".
std::string UniquePart(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // Needs a name that IsNamed accepted, or the length would wrap around. For
    // "game-12-ab.journal" it is 18 - 5 - 8 = 5, giving "12-ab".
    return std::string(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

std::string BaseName(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of('/') + 1);
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

std::string NewUniquePart(std::random_device& random) {
    const uint64_t value = (uint64_t{random()} << 32) | random();
    // Sixteen hex digits and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    // The process number comes first because RemoveIfCreatorDied reads it back from the name.
    return std::to_string(::getpid()) + "-" + hex;
}

int64_t ModifiedNs(const struct stat& info) {
    return int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw TIoError(name, written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// A program killed while creating its journal leaves the new file behind;
// it is removed once that program is gone.
void RemoveIfCreatorDied(int folderFd, std::string_view name) {
    pid_t pid = 0;
    // For ".game-4321-00ab.new" the number read is 4321 and end points at the hyphen. The name
    // must have passed IsNamed: its suffix guarantees a character that stops the digits, so end
    // can be read.
    const char* digits = name.data() + kNewPrefix.size();
    const auto [end, error] = std::from_chars(digits, name.data() + name.size(), pid);
    // Zero and negative numbers are refused because kill would take them for process groups.
    if (error != std::errc() || *end != '-' || pid <= 0) return;
    // Signal 0 only asks whether the process exists. EPERM means that it does, under another user,
    // so only ESRCH allows removal. A number since reused by another process merely leaves the
    // file for a later search.
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(folderFd, std::string(name).c_str(), 0);
}

// The journal named `name` in the folder, locked by this process, or nothing
// when a living program holds it or it went away meanwhile.
std::optional<TLockedJournal> LockIfInterrupted(const std::string& folder, const char* name) {
    std::string path = folder + "/" + name;
    // O_NOFOLLOW refuses a symbolic link, and LOCK_NB gives up at once instead of waiting for the
    // game that holds the lock.
    TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    // Another program may have renamed or removed it between our open and
    // our lock: only the file still under this name counts.
    struct stat locked {
    }, named{};
    // The same device and inode prove that the path still leads to the locked file; lstat keeps a
    // link put in its place from passing for it.
    if (::fstat(file.Get(), &locked) != 0 || ::lstat(path.c_str(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino || !S_ISREG(locked.st_mode))
        return std::nullopt;
    return TLockedJournal{std::move(path), std::move(file), ModifiedNs(locked)};
}

// Newest first; the name breaks ties so that the order never depends on
// the folder's listing.
template <typename T> void SortNewestFirst(std::vector<T>& items) {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) {
        return a.ModifiedNs != b.ModifiedNs ? a.ModifiedNs > b.ModifiedNs : a.Path > b.Path;
    });
}

// Has the field names SortNewestFirst uses, so that one sort serves kept files and locked
// journals.
struct TKeptFile {
    std::string Path;
    int64_t ModifiedNs;
};

} // namespace

std::string JournalFolder() {
    const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
    return state + "/" + kJournalFolderName;
}

// Closes the descriptor held so far, which for a journal also drops its lock. The self-check keeps
// an object from closing its own descriptor.
TFd& TFd::operator=(TFd&& other) noexcept {
    if (this != &other) {
        if (Fd >= 0) ::close(Fd);
        Fd = other.Release();
    }
    return *this;
}

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

// From here on the caller must close the descriptor; the -1 left behind keeps the destructor from
// closing it too.
int TFd::Release() {
    const int fd = Fd;
    Fd = -1;
    return fd;
}

// The lock belongs to the open file, not to its name, so it survives the rename: once the live
// name appears, a search by another program already fails to lock it.
TLockedJournal CreateJournal(const std::string& folder, std::string_view initialBytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw TIoError(folder, error.message());
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string unique = NewUniquePart(random);
        const std::string newPath =
            folder + "/" + std::string(kNewPrefix) + unique + std::string(kNewSuffix);
        TFd file(::open(newPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
        // O_EXCL makes a taken name fail with EEXIST, and the next round draws a new one.
        if (file.Get() < 0 && errno == EEXIST) continue;
        if (file.Get() < 0) throw TIoError(folder, errno);
        std::string path = folder + "/" + std::string(kLivePrefix) + unique + std::string(kSuffix);
        // Whichever step fails, the hidden file is removed. The exception already holds its errno,
        // so the unlink cannot disturb it.
        try {
            if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) throw TIoError(newPath, errno);
            WriteAll(file.Get(), initialBytes, newPath);
            if (::rename(newPath.c_str(), path.c_str()) != 0) throw TIoError(path, errno);
        } catch (const TIoError&) {
            ::unlink(newPath.c_str());
            throw;
        }
        struct stat info {};
        ::fstat(file.Get(), &info);
        return TLockedJournal{std::move(path), std::move(file), ModifiedNs(info)};
    }
    throw TIoError(folder, EEXIST);
}

std::vector<TLockedJournal> FindInterruptedJournals(const std::string& folder) {
    std::vector<TLockedJournal> found;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened, such as one not yet created, simply has no journals.
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (IsNamed(name, kNewPrefix, kNewSuffix)) RemoveIfCreatorDied(::dirfd(dir), name);
        if (!IsNamed(name, kLivePrefix, kSuffix)) continue;
        // A journal this process is itself writing is passed over too, since flock conflicts
        // between separate opens even within one process.
        if (auto journal = LockIfInterrupted(folder, entry->d_name))
            found.push_back(std::move(*journal));
    }
    ::closedir(dir);
    SortNewestFirst(found);
    return found;
}

TJournalReading ReadJournalFd(int fd, const std::string& name) {
    std::string bytes;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    TJournalTailCheck tail;
    int error = 0;
    for (off_t offset = 0;;) {
        const size_t old = bytes.size();
        bytes.resize(old + kReadChunk);
        // pread leaves the descriptor's own offset alone, so the same journal can be read again
        // from the start.
        const ssize_t got = ::pread(fd, bytes.data() + old, kReadChunk, offset);
        const int readError = errno;
        // A failed read counts as zero bytes, so after EINTR the text is back at its old length
        // and the same offset is read again.
        bytes.resize(old + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && readError == EINTR) continue;
        if (got < 0) error = readError;
        if (got <= 0 || tail.DamageFound(bytes)) break;
        offset += got;
    }
    TJournalReading reading = ReadJournal(std::move(bytes));
    // Reading may have stopped early at damage, so the size on disk is taken when it is larger.
    // With 5000 bytes on disk and 4200 kept in the reading, the journal counts as damaged.
    if (sized) reading.FileSize = std::max(reading.FileSize, static_cast<uint64_t>(info.st_size));
    reading.Damaged = reading.Damaged || reading.FileSize > reading.Bytes.size();
    // What was read before the error is still returned, marked as damaged.
    if (error != 0) {
        reading.Damaged = true;
        reading.Problem = TIoError(name, error).what();
    }
    return reading;
}

TJournalReading ReadJournalFile(const std::string& path) {
    const TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        TJournalReading reading = ReadJournal(std::string());
        reading.Problem = TIoError(path, errno).what();
        return reading;
    }
    return ReadJournalFd(file.Get(), path);
}

// Reads through the locked descriptor, so it gets the file that was locked even if the path has
// changed since.
TJournalReading ReadJournal(const TLockedJournal& journal) {
    return ReadJournalFd(journal.File.Get(), journal.Path);
}

// The rename happens under the lock, so no other program can take the journal up in between. If it
// fails, the caller's object still holds the lock.
std::string KeepAside(TLockedJournal&& journal) {
    const std::string name = BaseName(journal.Path);
    std::random_device random;
    const std::string unique = IsNamed(name, kLivePrefix, kSuffix)
                                   ? UniquePart(name, kLivePrefix, kSuffix)
                                   : NewUniquePart(random);
    // Named by the time it was last played, which is what a person looks for.
    const time_t played = static_cast<time_t>(journal.ModifiedNs / 1'000'000'000);
    tm local{};
    ::localtime_r(&played, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The unique part keeps apart two journals last played in the same second; rename would
    // silently replace the first with the second.
    const std::string kept = FolderOf(journal.Path) + "/" + std::string(kKeptPrefix) + stamp + "-" +
                             unique + std::string(kSuffix);
    if (::rename(journal.Path.c_str(), kept.c_str()) != 0) throw TIoError(journal.Path, errno);
    journal.File = TFd();
    return kept;
}

void RemoveJournal(TLockedJournal&& journal) {
    // Unlinked before the lock goes, as in KeepAside.
    if (::unlink(journal.Path.c_str()) != 0) throw TIoError(journal.Path, errno);
    journal.File = TFd();
}

std::vector<std::string> KeptAsideJournals(const std::string& folder) {
    std::vector<TKeptFile> kept;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (!IsNamed(entry->d_name, kKeptPrefix, kSuffix)) continue;
            std::string path = folder + "/" + entry->d_name;
            struct stat info {};
            // Folders and symbolic links with a matching name are left out, so PruneKeptAside does
            // not try to remove them.
            if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                kept.push_back({std::move(path), ModifiedNs(info)});
        }
        ::closedir(dir);
    }
    SortNewestFirst(kept);
    std::vector<std::string> paths;
    for (TKeptFile& file : kept)
        paths.push_back(std::move(file.Path));
    return paths;
}

void PruneKeptAside(const std::string& folder, size_t keep) {
    const std::vector<std::string> kept = KeptAsideJournals(folder);
    // The list is newest first, so the oldest go: with five files and keep 3, those at 3 and 4 are
    // removed. A file that cannot be removed is passed over and stays listed for the next call.
    for (size_t i = keep; i < kept.size(); ++i)
        ::unlink(kept[i].c_str());
}

} // namespace terzine
