#pragma once

#include "core/TextFile.h"
#include "runfiles/BufferedText.h"
#include "study/StudyStats.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace terzine {

// One row of the per-game CSV of a study. A game is named by its number in
// the whole study, which with the study's seed names its stream.
void AppendStudyCsvRow(std::string& out, const TGameResult& game);

// The per-game CSV of a study, written through a TOutputFile: a file is
// replaced only on Commit, so a failed or refused study never leaves a
// partial file under the user's name; "-" is standard output.
class TStudyCsvFile {
  public:
    // "game," and the game row's columns, with its newline.
    static std::string Header();

    // Opens the output; throws TIoError naming `path` when the target is a
    // folder or its folder cannot take a new file.
    explicit TStudyCsvFile(std::string path);

    // Never throws: a write failure is kept for Commit to report.
    void WriteRow(const TGameResult& game);
    // Writes what is buffered and commits the output; throws TIoError.
    void Commit();
    bool ToStandardOutput() const { return File.ToStandardOutput(); }

  private:
    TOutputFile File;
    TBufferedText Buffered{[this](std::string_view text) { File.Write(text); }};
};

// A spool kept in a named file, to outlive the program: the text of a run
// that a checkpoint will resume. Its first `Keep` bytes, whose CRC-32C is
// `KeepCrc`, stay (the caller has checked them); anything after is cut off.
struct TSpoolFile {
    std::string Path;
    uint64_t Keep = 0;
    uint32_t KeepCrc = 0;
};

// How much of a spool is on the disk, and its CRC-32C.
struct TSpoolMark {
    uint64_t Bytes = 0;
    uint32_t Crc = 0;
};

// Text kept aside in an unnamed temporary file, to be copied into an output
// once a study is over: on disk, since the rows of millions of games would not
// fit in memory. The file vanishes with the spool, even when the program is
// killed.
class TTextSpool {
  public:
    // In $TMPDIR, else /tmp. Never throws: a failure is kept for Check.
    TTextSpool();
    // In `file`, created when missing; throws TIoError naming its path.
    explicit TTextSpool(const TSpoolFile& file);
    ~TTextSpool();
    TTextSpool(const TTextSpool&) = delete;
    TTextSpool& operator=(const TTextSpool&) = delete;

    // Never throws: a write failure is kept for Check to report.
    void Write(std::string_view text);
    // Throws TIoError naming `path` if any text was lost.
    void Check(const std::string& path);
    // Everything written so far, made durable; throws TIoError naming `path`.
    TSpoolMark Sync(const std::string& path);
    // Appends everything written so far to `out`; throws TIoError naming
    // `path` when it cannot be read back.
    void CopyTo(TOutputFile& out, const std::string& path);

  private:
    void WriteToFile(std::string_view text);

    int Fd = -1;
    int Error = 0;
    uint64_t Size = 0;
    // The CRC-32C register of the bytes written, before its final inversion.
    uint32_t CrcState;
    TBufferedText Buffered{[this](std::string_view text) { WriteToFile(text); }};
};

// The rows of a study kept aside for a CSV to be saved once the study is
// over.
class TStudyCsvSpool {
  public:
    TStudyCsvSpool() = default;
    // The rows in `file`, which a checkpoint resumes.
    explicit TStudyCsvSpool(const TSpoolFile& file) : Spool(file) {}


    // Never throws: a write failure is kept for Save to report.
    void WriteRow(const TGameResult& game);
    // The header and every row so far, as the whole content of `path`
    // through a TOutputFile; throws TIoError naming `path`.
    void Save(const std::string& path);
    TTextSpool& Text() { return Spool; }

  private:
    TTextSpool Spool;
    std::string Row;
};

} // namespace terzine
