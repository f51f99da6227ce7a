#pragma once

// terzine-sim's command line: the single run's options, the program with its
// study and sweep subcommands, and the checks that need no file. Nothing here
// opens a file, so any argument vector can be parsed and checked safely.

#include "cli/CommandLine.h"
#include "cli/ExactCommand.h"
#include "cli/MergeCommand.h"
#include "cli/StudyCommand.h"
#include "cli/SweepCommand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terzine {

// The single run's options, as typed.
struct TSimOptions {
    std::string Method = "auto";
    std::optional<std::string> RandomSpins;
    std::optional<std::string> SpinsPath;
    std::optional<std::string> Seed;
    std::optional<std::string> Game;
    TSettingOptions Settings;
    bool IgnoreStops = false;
    std::optional<std::string> TracePath;
    bool Json = false;
    std::optional<std::string> HtmlPath;
};

enum class TCommand { Run, Study, Sweep, Merge, Exact, Help, Version, BadInput };

struct TCommandLine {
    TCommand Command = TCommand::Run;
    TSimOptions Run;
    TStudyOptions Study;
    TSweepOptions Sweep;
    TMergeOptions Merge;
    TExactOptions Exact;
    // What to print for Help and Version; the one-line message for BadInput.
    std::string Text;
};

// The program's options and its subcommands, built once; each Parse
// starts again from the defaults, so one parser can read many command lines.
class TCommandLineParser {
  public:
    TCommandLineParser();
    ~TCommandLineParser();
    TCommandLineParser(const TCommandLineParser&) = delete;
    TCommandLineParser& operator=(const TCommandLineParser&) = delete;

    TCommandLine Parse(int argc, const char* const* argv);

    // The options as CLI11 holds them for `command`, in the help's order,
    // without its help and version flags: a test holds them to the table.
    std::vector<TOptionWord> DeclaredOptions(TSubcommand command) const;

  private:
    // The options are bound to this, so it lives as long as the app.
    TCommandLine Line;
    std::unique_ptr<CLI::App> App;
    const CLI::App* Study = nullptr;
    const CLI::App* Sweep = nullptr;
    const CLI::App* Merge = nullptr;
    const CLI::App* Exact = nullptr;
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The single run's options that need no file, checked and converted.
struct TSimChecks {
    TMethod Method = TMethod::Auto;
    std::optional<uint64_t> RandomSpins;
    // 32 bits for the single run's generator; 64 with Game, a study's seed.
    uint64_t Seed = 0;
    // The game of a study to replay on its stream.
    std::optional<uint64_t> Game;
};

// The method, exactly one of --random and --spins, the count, the game and the
// seed, in that order. The settings are left to ResolveSettings, since a settings file
// is read before the overrides. Throws TUsageError.
TSimChecks CheckSimOptions(const TSimOptions& o);

} // namespace terzine
