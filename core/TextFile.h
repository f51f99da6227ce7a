#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terzine {

// An input/output failure, with the file's path and the system's reason.
class TIoError : public std::runtime_error {
public:
    TIoError(const std::string& path, int errorNumber);
    TIoError(const std::string& path, const std::string& reason);
    const std::string& Path() const { return FilePath; }

private:
    std::string FilePath;
};

struct TFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// Reads the program's text files one line at a time: a line ends at CR, an LF
// right after that CR belongs to the line end (a lone LF is an ordinary
// character), and a byte 26 ends the file for good. Reading past the end
// gives empty lines. Read failures throw TIoError.
class TTextLineReader {
public:
    // Opens a regular file; a missing file, a folder or an unreadable file
    // throws TIoError.
    static TTextLineReader Open(const std::string& path);
    // Reads from a stream the caller keeps open (standard input, say).
    static TTextLineReader Borrow(std::FILE* stream, std::string name);

    // True once no character is left before the physical end or a byte 26.
    bool AtEnd();
    std::string ReadLine();
    // Closes an owned file, reporting a failing close.
    void Close();

    const std::string& Name() const { return FileName; }

private:
    TTextLineReader(std::FILE* stream, bool owned, std::string name);
    int Next();
    [[noreturn]] void FailRead();

    TFileHandle Owned;
    std::FILE* Stream;
    std::string FileName;
    bool Ended = false;
};

// A file written beside its target and renamed over it by Commit, so the
// previous file stays whole until the new one is complete. Without a
// Commit, the temporary file is removed.
class TAtomicFile {
public:
    // Creates the temporary file; throws TIoError naming `path` when the
    // target is a folder or its folder cannot take a new file.
    explicit TAtomicFile(std::string path);
    ~TAtomicFile() { Discard(); }
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Never throws: a failure is kept for Commit to report.
    void Write(std::string_view text);
    // Syncs, closes and renames over the target; throws TIoError naming the
    // target, and removes the temporary file, on any failure.
    void Commit();

private:
    void Discard();

    std::string TargetPath;
    std::string TempPath;
    int Fd = -1;
    int WriteError = 0;
};

// Throws TIoError unless `path` names an existing file that is not a folder.
void RequireRegularFile(const std::string& path);

} // namespace terzine
