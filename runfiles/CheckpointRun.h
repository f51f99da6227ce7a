#pragma once

// The study a checkpoint keeps, read before the checkpoint itself can be:
// ReadCheckpoint checks a checkpoint against the run that goes on from it,
// and a program that did not start the run (the window after a crash) has
// only the checkpoint to learn that run from.

#include "runfiles/Checkpoint.h"
#include "study/Study.h"

#include <optional>
#include <string>

namespace terzine {

// The games, maximum spins, method, seed and settings of the study kept at
// `path`, threads left at their default; nothing when there is no file.
// Throws TCheckpointRefused when it does not read or keeps a sweep or a
// shard. Nothing of the file is vouched for yet: ReadCheckpoint with this
// study's run does that.
std::optional<TStudyConfig> CheckpointStudyConfig(const std::string& path);

} // namespace terzine
