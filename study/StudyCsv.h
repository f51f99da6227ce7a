#pragma once

#include "core/TextFile.h"
#include "study/StudyStats.h"

#include <string>

namespace terzine {

// The per-game CSV of a study, written through a TOutputFile: a file is
// replaced only on Commit, so a failed or refused study never leaves a
// partial file under the user's name; "-" is standard output.
class TStudyCsvFile {
public:
    static const char* const kHeader;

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

} // namespace terzine
