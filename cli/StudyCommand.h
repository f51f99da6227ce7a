#pragma once

// The `study` subcommand of terzine-sim: options, checks, signal handling,
// progress display and output.

#include "cli/CommandLine.h"
#include "cli/RunOptions.h"
#include "study/Shard.h"
#include "study/Study.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace terzine {

CLI::App* AddStudyCommand(CLI::App& app, TStudyOptions& options);

// The options that a study and a sweep take alike: how many games, how they
// are played and shown.
void AddPlayOptions(CLI::App& command, const TCommandWords& words, TStudyOptions& options);
// --checkpoint and --checkpoint-every, which a study and a sweep take alike.
void AddCheckpointOptions(CLI::App& command, const TCommandWords& words, TStudyOptions& options);


// Everything but the settings, which may come from a file, checked in the
// order the messages are reported; --games 0 only when `noGamesAllowed`.
// Throws TUsageError.
TStudyConfig CheckStudyOptions(const TStudyOptions& options, bool noGamesAllowed = false);

// What the study and the sweep share on the terminal.

// `text` as a whole number from 1 to `max`; throws TUsageError naming `what`.
uint64_t ParseCount(const std::string& text, uint64_t max, const char* what);

// --shard K/N over a study of `games` games, and what may go with --partial
// (no report, so neither --json nor --exact nor --csv nor --html): nothing without
// either, shard 0/1 for --partial alone. Throws TUsageError.
std::optional<TShard> CheckShardOptions(const TStudyOptions& options, uint64_t games);

// Runs the study and writes its report; returns the exit status: 0, 1 when
// the report or the CSV cannot be written, 2 for bad input, 130 after Ctrl+C.
int RunStudyCommand(const TStudyOptions& options);

} // namespace terzine
