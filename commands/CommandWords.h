#pragma once

// Commands as a person types them again: the words of terzine-sim's options,
// quoted for a shell where needed.

#include "commands/CommandOptions.h"
#include "core/Method.h"
#include "core/RunSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terzine {

struct TStudyConfig;
struct TSweepConfig;

// The words as a shell command line: a word with any character a shell
// reads specially is quoted.
std::string ShellCommand(const std::vector<std::string>& words);

// A command line of terzine-sim word by word, as every page and report
// writes one: each option must be one of the command's in the table
// (std::logic_error otherwise), and the words are quoted as ShellCommand
// quotes them.
class TCommandText {
  public:
    explicit TCommandText(TSubcommand command);

    TCommandText& Option(std::string_view name, std::string value);
    TCommandText& Flag(std::string_view name);
    // A positional argument, such as merge's files.
    TCommandText& Argument(std::string value);
    // The five settings, each as its override.
    TCommandText& Settings(const TRunSettings& settings);

    const std::vector<std::string>& Words() const { return Typed; }
    std::string Text() const { return ShellCommand(Typed); }

  private:
    const TOptionWord& Known(std::string_view name) const;

    TCommandWords Table;
    std::vector<std::string> Typed;
};

// A list as the sweep reads it back: runs of consecutive values as ranges.
std::string ListText(const std::vector<int32_t>& values);

// The command that plays the study or sweep again and writes its page to
// `htmlPath`: every setting and the seed spelled out, so that it does not
// depend on a settings file or on chance.
std::string ReproducingCommand(const TSweepConfig& config, bool exact, const std::string& htmlPath);

// What plays a single run again: every setting and the seed spelled out, so
// that its page does not depend on a settings file or on the clock.
struct TSingleRunWords {
    TMethod Method = TMethod::Auto;
    std::optional<uint64_t> RandomSpins; // else the spins come from SpinsPath
    std::string SpinsPath;
    uint64_t Seed = 0;
    std::optional<uint64_t> Game;
    TRunSettings Settings;
    bool IgnoreStops = false;
};
std::string ReproducingCommand(const TSingleRunWords& run, const std::string& htmlPath);

// The exact answer again, every setting spelled out.
std::string ExactReproducingCommand(uint64_t maxSpins, const TRunSettings& settings,
                                    const std::string& htmlPath);

// The merge of these partial files again.
std::string MergeReproducingCommand(const std::vector<std::string>& paths,
                                    const std::string& htmlPath);

// The single run that replays game `game` (a number, or a placeholder such as
// "G") of the study: the same spins, settings and most spins, so the same
// row; `settings` is what follows the method, the settings as options unless
// given.
std::string ReplayCommand(const TStudyConfig& config, const std::string& game,
                          const std::string& settings = "");

} // namespace terzine
