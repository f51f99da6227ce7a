#include "core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace terzine {
namespace {

constexpr int kEndOfFileByte = 26;

} // namespace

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
