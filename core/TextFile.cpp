#include "core/TextFile.h"

#include "core/Platform.h"
#include "core/Text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {
namespace {

constexpr int kEndOfFileByte = 26;
// The size of each piece a file is scanned in for a CR.
constexpr size_t kScanPiece = 1 << 16;

// Whether `bytes` hold a CR before any byte 26; `ended` is set at a 26.
bool HasCrBeforeEnd(std::string_view bytes, bool& ended) {
    for (const char c : bytes) {
        if (c == '\r') return true;
        if (c == kEndOfFileByte) {
            ended = true;
            return false;
        }
    }
    return false;
}
constexpr int kMaxSymlinkHops = 40; // the kernel's own limit
constexpr const char* kTempInfix = ".tmp-";

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden prefix of every temporary file made for `base`; the writer's
// process id follows it.
std::string TempPrefix(const std::string& base) {
    return "." + base + kTempInfix;
}

// A save killed before its rename leaves its temporary file behind; the next
// save of the same file removes those whose process is gone, so they never
// pile up.
void RemoveStaleTemps(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    // Cleaning up is optional: a folder that cannot be listed is left alone, and the save goes on.
    if (!dir) return;
    const std::string prefix = TempPrefix(base);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        pid_t pid = 0;
        const char* digits = name.data() + prefix.size();
        const auto [end, error] = std::from_chars(digits, name.data() + name.size(), pid);
        // For base "a.txt", ".a.txt.tmp-123-0" yields 123 and stops at the dash. Reading *end is
        // valid even when the digits finish the name, because d_name ends in a NUL.
        if (error != std::errc() || *end != '-' || pid <= 0) continue;
        // Signal 0 only probes. ESRCH alone proves the process gone; EPERM means it lives under
        // another user, so its file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// An open file's /proc link (/dev/stdout redirected to a file, say) belongs
// to a holder that would never see a replacement.
bool IsProcPath(const std::string& path) {
    return path.starts_with("/proc/");
}

// Follows a chain of symlinks by hand, relative ones against the folder of
// the link, to the path that a rename must replace; a dangling link gives the
// missing file it names. Nothing when the chain passes through /proc.
std::optional<std::string> FinalLinkTarget(const std::string& path,
                                           const std::string& displayName) {
    std::string current = path;
    // The bound is inclusive because the path reached after the fortieth link still needs its own
    // lstat.
    for (int hop = 0; hop <= kMaxSymlinkHops; ++hop) {
        if (IsProcPath(current)) return std::nullopt;
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            throw TIoError(displayName, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) throw TIoError(displayName, errno);
        // readlink adds no terminator, so its returned length is what sets the string's end.
        target.resize(static_cast<size_t>(length));
        // A link /a/l holding "../b/f" becomes "/a/../b/f", which the next lstat resolves.
        current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
    }
    throw TIoError(displayName, ELOOP);
}

// A pipe or a device reports EINVAL or ENOTSUP for fsync: nothing to sync.
bool SyncFailed(int fd) {
    // On true, errno still holds the reason and callers read it, so nothing may run in between.
    if (::fsync(fd) == 0) return false;
    return errno != EINVAL && errno != ENOTSUP && errno != EROFS;
}

int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is taken before close, which may overwrite errno.
    const int error = SyncFailed(fd) ? errno : 0;
    ::close(fd);
    return error;
}

} // namespace

TOutputFile::TOutputFile(std::string path) {
    if (path == kStandardOutput) {
        DisplayName = "standard output";
        Fd = STDOUT_FILENO;
        OwnsFd = false;
        return;
    }
    DisplayName = path;
    struct stat info {};
    // stat follows links, so a link to a folder or device is judged by what it points to. ENOENT
    // covers both a new name and a dangling link.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw TIoError(DisplayName, EISDIR);
        if (!S_ISREG(info.st_mode)) {
            OpenInPlace(path, false);
            return;
        }
    } else if (errno != ENOENT) {
        throw TIoError(DisplayName, errno);
    }
    if (const auto target = FinalLinkTarget(path, DisplayName))
        OpenBeside(*target);
    else
        OpenInPlace(path, true);
}

void TOutputFile::OpenInPlace(const std::string& path, bool truncate) {
    // Without O_CREAT, only something that already exists can be opened here. Truncation is asked
    // for /proc links, where a shorter text would otherwise leave the old tail behind.
    Fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
    if (Fd < 0) throw TIoError(DisplayName, errno);
}

void TOutputFile::OpenBeside(const std::string& target) {
    TargetPath = target;
    const std::string folder = FolderOf(target);
    const std::string base = BaseNameOf(target);
    RemoveStaleTemps(folder, base);

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    const std::string stem = folder + "/" + TempPrefix(base) + std::to_string(::getpid()) + "-";
    // O_EXCL makes each name ours alone: if "-0" is taken, EEXIST leaves Fd negative and the loop
    // tries "-1".
    for (unsigned attempt = 0; Fd < 0; ++attempt) {
        TempPath = stem + std::to_string(attempt);
        // 0666 under the umask, as a newly created file would get.
        Fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd < 0 && errno != EEXIST) {
            const int error = errno;
            TempPath.clear();
            throw TIoError(DisplayName, error);
        }
    }
    if (!replacing) return;
    // The replacement keeps the old file's owner where that is allowed, and
    // its permission bits (set after the owner, which may clear set-id bits).
    [[maybe_unused]] const int ownerKept = ::fchown(Fd, old.st_uid, old.st_gid);
    if (::fchmod(Fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        // A constructor that throws gets no destructor call, so the temporary file must be removed
        // here.
        Discard();
        throw TIoError(DisplayName, error);
    }
}

TOutputFile::~TOutputFile() {
    Discard();
}

void TOutputFile::Write(std::string_view text) {
    // A short write drops only what was taken: 4 of 10 bytes written leaves 6 for the next round.
    // EINTR leaves WriteError at 0, so the loop retries.
    while (!WriteError && !text.empty()) {
        const ssize_t written = ::write(Fd, text.data(), text.size());
        if (written < 0) {
            if (errno != EINTR) WriteError = errno;
            continue;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

uint64_t TOutputFile::CopyInKernel(int fd, uint64_t offset, uint64_t size) {
    uint64_t done = 0;
    while (!WriteError && done < size) {
        const int64_t copied = CopyFileBytes(fd, offset + done, Fd, size - done);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) break;
        done += static_cast<uint64_t>(copied);
    }
    return done;
}

void TOutputFile::Commit() {
    // The first error wins, and each later step runs only if it is still needed. Syncing before
    // the rename keeps the name from reaching incomplete data after a crash; syncing the folder
    // afterwards makes the rename itself durable.
    int error = WriteError;
    if (!error && OwnsFd && SyncFailed(Fd)) error = errno;
    if (OwnsFd && ::close(Fd) != 0 && !error) error = errno;
    // Clearing Fd here and TempPath below leaves the destructor's Discard nothing to close or
    // unlink.
    Fd = -1;
    if (!InPlace()) {
        if (!error && ::rename(TempPath.c_str(), TargetPath.c_str()) != 0) error = errno;
        if (error) ::unlink(TempPath.c_str());
        TempPath.clear();
        if (!error) error = SyncFolder(FolderOf(TargetPath));
    }
    if (error) throw TIoError(DisplayName, error);
}

void TOutputFile::Discard() {
    if (Fd >= 0 && OwnsFd) ::close(Fd);
    Fd = -1;
    if (!TempPath.empty()) ::unlink(TempPath.c_str());
    TempPath.clear();
}

void WriteWholeFile(const std::string& path, std::string_view text) {
    TOutputFile file(path);
    file.Write(text);
    file.Commit();
}

TIoError::TIoError(const std::string& path, int errorNumber)
    : TIoError(path, std::string(std::strerror(errorNumber))) {}

TIoError::TIoError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), FilePath(path) {}

// Pipes and devices pass too; only a folder or a path that stat cannot reach is refused.
void RequireRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw TIoError(path, errno);
    if (S_ISDIR(info.st_mode)) throw TIoError(path, EISDIR);
}

TTextLineReader::TTextLineReader(std::FILE* stream, bool owned, std::string name)
    : Owned(owned ? stream : nullptr), Stream(stream), FileName(std::move(name)) {
    ChooseLineEnd();
}

void TTextLineReader::ChooseLineEnd() {
    LfEndsLines = !FindCrAhead();
}

bool TTextLineReader::FindCrAhead() {
    std::string piece(kScanPiece, '\0');
    bool ended = false;
    errno = 0;
    const long start = MaySeek(fileno(Stream)) ? std::ftell(Stream) : -1;
    if (start >= 0 && std::fseek(Stream, start, SEEK_SET) == 0) {
        bool found = false;
        while (!found && !ended) {
            const size_t got = std::fread(piece.data(), 1, piece.size(), Stream);
            found = HasCrBeforeEnd(std::string_view(piece.data(), got), ended);
            if (got < piece.size()) break;
        }
        // A file that cannot be read through reads as it always did: its
        // failure comes with the line it fails on.
        const bool failed = std::ferror(Stream) != 0;
        std::clearerr(Stream);
        if (std::fseek(Stream, start, SEEK_SET) != 0) FailRead();
        return found || failed;
    }
    // A pipe or a terminal cannot be read twice, and one typed into must not
    // wait for more than a line: its first line end decides, and the bytes
    // up to it are kept to be served first.
    for (int c = std::getc(Stream); c != EOF; c = std::getc(Stream)) {
        Ahead.push_back(static_cast<char>(c));
        if (c == '\r' || c == '\n' || c == kEndOfFileByte) return c == '\r';
    }
    if (std::ferror(Stream)) FailRead();
    return false;
}

TTextLineReader TTextLineReader::Open(const std::string& path) {
    RequireRegularFile(path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw TIoError(path, errno);
    return TTextLineReader(f, true, path);
}

TTextLineReader TTextLineReader::Borrow(std::FILE* stream, std::string name) {
    return TTextLineReader(stream, false, std::move(name));
}

void TTextLineReader::FailRead() {
    const int error = errno != 0 ? errno : EIO;
    Ended = true;
    throw TIoError(FileName, error);
}

int TTextLineReader::Next() {
    errno = 0;
    LastFromAhead = AheadAt < Ahead.size();
    // One reader per stream: no need for the locked getc.
    const int c =
        LastFromAhead ? static_cast<unsigned char>(Ahead[AheadAt++]) : getc_unlocked(Stream);
    if (c == EOF) {
        if (std::ferror(Stream)) FailRead();
        Ended = true;
    } else if (c == kEndOfFileByte) {
        Ended = true;
        return EOF;
    }
    return c;
}

void TTextLineReader::Unget(int c) {
    if (LastFromAhead)
        --AheadAt;
    else
        std::ungetc(c, Stream);
}

bool TTextLineReader::AtEnd() {
    if (Ended) return true;
    const int c = Next();
    if (c == EOF) return true;
    Unget(c);
    return false;
}

template <typename Put> void TTextLineReader::ReadLineInto(Put&& put) {
    while (!Ended) {
        const int c = Next();
        if (c == EOF) break;
        if (LfEndsLines && c == '\n') break;
        if (c == '\r') {
            const int after = Next();
            if (after != '\n' && after != EOF) Unget(after);
            break;
        }
        put(static_cast<char>(c));
    }
}

std::string TTextLineReader::ReadLine() {
    std::string line;
    ReadLineInto([&line](char c) { line.push_back(c); });
    return line;
}

std::string TTextLineReader::ReadNumberText(char separator) {
    TNumberText number;
    // With ';', "3;45;6" drops the 3 at the first separator and then feeds "45;6", later
    // separators included.
    bool separated = separator == '\0';
    ReadLineInto([&](char c) {
        if (!separated && c == separator) {
            separated = true;
            number.Clear();
        } else {
            number.Put(c);
        }
    });
    return std::string(number.Text());
}

void TTextLineReader::Close() {
    Ended = true;
    // Released before fclose so that the handle cannot close the file again, even when this
    // throws. A borrowed stream gives null and stays open.
    std::FILE* f = Owned.release();
    if (f && std::fclose(f) != 0) throw TIoError(FileName, errno);
}

} // namespace terzine
