#pragma once

#include "cli/StudyStats.h"
#include "core/TextFile.h"

#include <string>

namespace terzine {

// The per-game CSV of a study. Rows go to a temporary file beside the target,
// which replaces the target only on Commit, so a failed or refused study
// never leaves a partial file under the user's name.
class TStudyCsvFile {
public:
    static const char* const kHeader;

    // Creates the temporary file; throws TIoError naming `path` when the
    // target is a folder or its folder cannot take a new file.
    explicit TStudyCsvFile(std::string path);

    // Never throws: a write failure is kept for Commit to report.
    void WriteRow(const TGameResult& game);
    // Writes what is buffered, closes and renames over the target; throws
    // TIoError and removes the temporary file on failure.
    void Commit();

private:
    void FlushBuffer();

    TAtomicFile File;
    std::string Buffer;
};

} // namespace terzine
