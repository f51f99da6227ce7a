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
// character), and a byte 26 ends the file for good. A file without any CR
// before its end, as Linux, macOS and phones write them, has its lines ended
// by LF instead. Reading past the end gives empty lines. Read failures throw
// TIoError.
class TTextLineReader {
  public:
    // Opens a regular file; a missing file, a folder or an unreadable file
    // throws TIoError.
    static TTextLineReader Open(const std::string& path);
    // Reads from a stream the caller keeps open (standard input, say).
    static TTextLineReader Borrow(std::FILE* stream, std::string name);

    // True once no character is left before the physical end or a byte 26.
    bool AtEnd();
    // The whole line; its memory grows with the line, so the program's own
    // readers take ReadNumberText instead.
    std::string ReadLine();
    // The number a line holds, as TNumberText keeps it: the same few bytes
    // whatever the line's length. With a separator, only what follows its
    // first occurrence counts (the whole line when it has none).
    std::string ReadNumberText(char separator = '\0');
    // Closes an owned file, reporting a failing close.
    void Close();

    const std::string& Name() const { return FileName; }

  private:
    TTextLineReader(std::FILE* stream, bool owned, std::string name);
    // Looks for a CR before the first line is given out: through the whole
    // file where it can go back to where it was, else in what a lookahead
    // holds, which the reading then serves first.
    void ChooseLineEnd();
    bool FindCrAhead();
    int Next();
    void Unget(int c);
    // Feeds the next line's characters to `put`, without its line end.
    template <typename Put> void ReadLineInto(Put&& put);
    [[noreturn]] void FailRead();

    TFileHandle Owned;
    std::FILE* Stream;
    std::string FileName;
    bool Ended = false;
    bool LfEndsLines = false;
    // Bytes read ahead from a stream that cannot go back, served first.
    std::string Ahead;
    size_t AheadAt = 0;
    bool LastFromAhead = false;
};

// Where a save's bytes go. A regular file, or a name that does not exist yet,
// is written as a temporary file in the target's real folder and renamed over
// it by Commit, so the previous file stays whole until the new one is
// complete; a symlink is followed to the file it names, which is replaced
// while the link stays. Standard output ("-"), pipes, devices and the
// /proc/self/fd links of open files cannot be replaced and are written in
// place. Without a Commit, a temporary file is removed.
class TOutputFile {
  public:
    static constexpr const char* kStandardOutput = "-";

    // Opens the target for a complete rewrite; throws TIoError naming `path`
    // (a folder, a missing folder, a folder that takes no new file).
    explicit TOutputFile(std::string path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Never throws: the first failure is kept for Commit to report.
    void Write(std::string_view text);
    // Copies up to `size` bytes of the file `fd`, from `offset` on, inside
    // the kernel, which spares a large copy its trip through the program;
    // returns how many it copied. Stops short, with nothing reported, where
    // the kernel cannot (another file system, a pipe, a failure): the caller
    // writes the rest, which reports any failure as Write does.
    uint64_t CopyInKernel(int fd, uint64_t offset, uint64_t size);
    // Makes the written bytes durable and puts them in place; throws
    // TIoError naming the target on any failure, after which a replaced
    // file still holds its old content.
    void Commit();

    // The name errors give: the path, or "standard output".
    const std::string& Name() const { return DisplayName; }
    bool InPlace() const { return TempPath.empty(); }
    bool ToStandardOutput() const { return !OwnsFd; }

  private:
    void OpenInPlace(const std::string& path, bool truncate);
    void OpenBeside(const std::string& target);
    void Discard();

    std::string DisplayName;
    std::string TargetPath; // the real file a temporary file replaces
    std::string TempPath;   // empty when written in place
    int Fd = -1;
    bool OwnsFd = true;
    int WriteError = 0;
};

// Writes `text` as the whole content of `path` ("-" for standard output)
// through a TOutputFile; throws TIoError.
void WriteWholeFile(const std::string& path, std::string_view text);

// Throws TIoError unless `path` names an existing file that is not a folder.
void RequireRegularFile(const std::string& path);

} // namespace terzine
