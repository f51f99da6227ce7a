#pragma once

#include "core/TextFile.h"
#include "study/StudyStats.h"

#include <cstdint>
#include <string>

namespace terzine {

// One row of the per-game CSV of a study.
void AppendStudyCsvRow(std::string& out, const TGameResult& game);

// The per-game CSV of a study, written through a TOutputFile: a file is
// replaced only on Commit, so a failed or refused study never leaves a
// partial file under the user's name; "-" is standard output.
class TStudyCsvFile {
  public:
    static constexpr const char* kHeader =
        "game,seed,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked\n";

    // Opens the output; throws TIoError naming `path` when the target is a
    // folder or its folder cannot take a new file.
    explicit TStudyCsvFile(std::string path);

    // Never throws: a write failure is kept for Commit to report.
    void WriteRow(const TGameResult& game);
    // Writes what is buffered and commits the output; throws TIoError.
    void Commit();
    bool ToStandardOutput() const { return File.ToStandardOutput(); }

  private:
    void FlushBuffer();

    TOutputFile File;
    std::string Buffer;
};

// The rows of a study kept aside in an unnamed temporary file, for a CSV to
// be saved once the study is over: on disk, since a study of millions of
// games would not fit in memory. The file vanishes with the spool, even when
// the program is killed.
class TStudyCsvSpool {
  public:
    // In $TMPDIR, else /tmp. Never throws: a failure is kept for Save.
    TStudyCsvSpool();
    ~TStudyCsvSpool();
    TStudyCsvSpool(const TStudyCsvSpool&) = delete;
    TStudyCsvSpool& operator=(const TStudyCsvSpool&) = delete;

    // Never throws: a write failure is kept for Save to report.
    void WriteRow(const TGameResult& game);
    // The header and every row so far, as the whole content of `path`
    // through a TOutputFile; throws TIoError naming `path`.
    void Save(const std::string& path);

  private:
    void FlushBuffer();
    void CopyRowsTo(TOutputFile& out);

    int Fd = -1;
    int Error = 0;
    uint64_t Size = 0;
    std::string Buffer;
};

} // namespace terzine
