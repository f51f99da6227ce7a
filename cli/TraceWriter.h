#pragma once

// The trace of a single run: one CSV row per processed spin, every field the
// game shows, so that a run can be checked spin by spin outside the program.

#include "core/Game.h"
#include "core/TextFile.h"
#include "runfiles/BufferedText.h"

#include <string>

namespace terzine {

// Writes one CSV row per processed spin through a large buffer.
class TTraceWriter {
  public:
    static const char* const kHeader;

    explicit TTraceWriter(TOutputFile& out);
    void WriteHeader();
    void WriteRow(const TGame& game);
    // Writes what is buffered and commits the file; throws TIoError.
    void Finish();

  private:
    TOutputFile& Out;
    TBufferedText Buffered;
};

} // namespace terzine
