#include "core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {
namespace {

constexpr int kEndOfFileByte = 26;

// A replacement keeps the permissions of the file it replaces.
mode_t ModeForNewFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    return 0644;
}

} // namespace

TAtomicFile::TAtomicFile(std::string path) : TargetPath(std::move(path)) {
    struct stat info {};
    if (::stat(TargetPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw TIoError(TargetPath, EISDIR);
    TempPath = TargetPath + ".XXXXXX";
    Fd = ::mkstemp(TempPath.data());
    if (Fd < 0) throw TIoError(TargetPath, errno);
    if (::fchmod(Fd, ModeForNewFile(TargetPath)) != 0) {
        const int error = errno;
        Discard();
        throw TIoError(TargetPath, error);
    }
}

void TAtomicFile::Write(std::string_view text) {
    while (!WriteError && !text.empty()) {
        const ssize_t written = ::write(Fd, text.data(), text.size());
        if (written < 0) {
            if (errno != EINTR) WriteError = errno;
            continue;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void TAtomicFile::Commit() {
    int error = WriteError;
    if (!error && ::fsync(Fd) != 0) error = errno;
    if (::close(Fd) != 0 && !error) error = errno;
    Fd = -1;
    if (!error && ::rename(TempPath.c_str(), TargetPath.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(TempPath.c_str());
        throw TIoError(TargetPath, error);
    }
}

void TAtomicFile::Discard() {
    if (Fd < 0) return;
    ::close(Fd);
    ::unlink(TempPath.c_str());
    Fd = -1;
}

TIoError::TIoError(const std::string& path, int errorNumber)
    : TIoError(path, std::string(std::strerror(errorNumber))) {}

TIoError::TIoError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), FilePath(path) {}

void RequireRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw TIoError(path, errno);
    if (S_ISDIR(info.st_mode)) throw TIoError(path, EISDIR);
}

TTextLineReader::TTextLineReader(std::FILE* stream, bool owned, std::string name)
    : Owned(owned ? stream : nullptr), Stream(stream), FileName(std::move(name)) {}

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
    const int c = std::getc(Stream);
    if (c == EOF) {
        if (std::ferror(Stream)) FailRead();
        Ended = true;
    } else if (c == kEndOfFileByte) {
        Ended = true;
        return EOF;
    }
    return c;
}

bool TTextLineReader::AtEnd() {
    if (Ended) return true;
    const int c = Next();
    if (c == EOF) return true;
    std::ungetc(c, Stream);
    return false;
}

std::string TTextLineReader::ReadLine() {
    std::string line;
    while (!Ended) {
        const int c = Next();
        if (c == EOF) break;
        if (c == '\r') {
            const int after = Next();
            if (after != '\n' && after != EOF) std::ungetc(after, Stream);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void TTextLineReader::Close() {
    Ended = true;
    std::FILE* f = Owned.release();
    if (f && std::fclose(f) != 0) throw TIoError(FileName, errno);
}

} // namespace terzine
