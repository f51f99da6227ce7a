#pragma once

// The `merge` subcommand of terzine-sim: the report of a study from the
// partial files of its shards.

#include "cli/RunOptions.h"

namespace CLI {
class App;
}

namespace terzine {

CLI::App* AddMergeCommand(CLI::App& app, TMergeOptions& options);

// Writes the report, and the CSV when asked, that the whole study would have
// given; returns the exit status: 0, 1 when an output cannot be written, 2
// when the files are not the shards of one study, each once.
int RunMergeCommand(const TMergeOptions& options);

} // namespace terzine
