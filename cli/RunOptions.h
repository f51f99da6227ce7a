#pragma once

// The options of `study`, `sweep` and `merge` as the command line gives
// them, before they are checked: what the commands and the one path that
// plays and writes a run share.

#include "cli/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

namespace terzine {

struct TStudyOptions {
    // The command the options belong to, for its messages: study or sweep.
    const char* Command = "study";
    std::optional<std::string> Games;
    std::optional<std::string> MaxSpins;
    std::optional<std::string> Threads;
    std::optional<std::string> Seed;
    std::string Method = "auto";
    TSettingOptions Settings;
    bool Json = false;
    std::optional<std::string> CsvPath;
    std::optional<std::string> HtmlPath;
    bool Quiet = false;
    std::optional<std::string> Shard;
    std::optional<std::string> PartialPath;
    bool Exact = false;
    std::optional<std::string> CheckpointPath;
    std::optional<std::string> CheckpointEvery;
};

// The defaults, for the command named.
inline TStudyOptions StudyOptionsOf(const char* command) {
    TStudyOptions options;
    options.Command = command;
    return options;
}

struct TMergeOptions {
    std::vector<std::string> Paths;
    bool Json = false;
    std::optional<std::string> CsvPath;
    std::optional<std::string> HtmlPath;
};

} // namespace terzine
