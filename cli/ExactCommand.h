#pragma once

// The `exact` subcommand of terzine-sim: the true figures of one automatic
// game on random spins, solved instead of sampled.

#include "cli/CommandLine.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace terzine {

struct TExactOptions {
    std::optional<std::string> MaxSpins;
    std::string Method = "auto";
    // Only to be refused: the answer is over random spins.
    std::optional<std::string> SpinsPath;
    TSettingOptions Settings;
    bool Json = false;
    std::optional<std::string> HtmlPath;
    bool Quiet = false;
};

CLI::App* AddExactCommand(CLI::App& app, TExactOptions& options);

// Solves and writes the report; returns the exit status: 0, 1 when the report
// cannot be written, 2 for bad input or a chain too large, 130 after Ctrl+C.
int RunExactCommand(const TExactOptions& options);

} // namespace terzine
