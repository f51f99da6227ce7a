#pragma once

// The `sweep` subcommand of terzine-sim: one study per cell of a grid of
// settings, all on the same games, reported as one table.

#include "cli/StudyCommand.h"
#include "study/Sweep.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace terzine {

struct TSweepOptions {
    // The study's options; the five settings hold lists instead of values.
    TStudyOptions Study = StudyOptionsOf("sweep");
    // The settings given, in the order given: the grid's axes.
    std::vector<TSetting> Order;
};

CLI::App* AddSweepCommand(CLI::App& app, TSweepOptions& options);

// The lists, each checked and in the order given; reads no file. Throws
// TUsageError or TSweepError.
std::vector<TSweepAxis> SweepAxes(const TSweepOptions& options);

// Everything checked and the settings file read; throws TUsageError,
// TSweepError or TIoError.
TSweepConfig CheckSweepOptions(const TSweepOptions& options);

// Returns the exit status: 0, 1 when the report or the CSV cannot be written,
// 2 for bad input, 130 after Ctrl+C.
int RunSweepCommand(const TSweepOptions& options);

} // namespace terzine
