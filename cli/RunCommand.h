#pragma once

#include <chrono>

// What `study`, `sweep` and `merge` share once their options are checked. A
// study is the sweep of one cell, so one path plays either and writes its
// partial file, or its report and CSV.

#include "cli/RunOptions.h"
#include "runfiles/Partial.h"
#include "study/Sweep.h"

#include <optional>
#include <string>

namespace terzine {

// Plays the run with the progress display and Ctrl+C handling, then writes
// its partial file when asked, else its report and CSV. Returns the exit
// status: 0, or 130 after Ctrl+C. Throws TIoError when an output cannot be
// written.
// The checkpoint's interval; throws TUsageError.
std::chrono::seconds CheckpointInterval(const TStudyOptions& options);

int PlayRun(const TSweepConfig& config, const TStudyOptions& options);

// The report, and the CSV when asked, of the whole study or sweep whose
// shards were merged. Throws TPartialError when the files no longer read as
// they did, TIoError when an output cannot be written.
void WriteMergedRun(const TMergedPartials& merged, const TMergeOptions& options);

} // namespace terzine
