#pragma once

// Commands as a person types them again: the words of terzine-sim's options,
// quoted for a shell where needed.

#include "core/RunSettings.h"

#include <string>
#include <vector>

namespace terzine {

struct TShard;
struct TStudyConfig;
struct TSweepConfig;

// The words as a shell command line: a word with any character a shell
// reads specially is quoted.
std::string ShellCommand(const std::vector<std::string>& words);

// The settings as the options that set them, one word each.
std::vector<std::string> SettingWords(const TRunSettings& settings);

// "INDEX/COUNT", as --shard reads it.
std::string ShardText(const TShard& shard);

// A list as the sweep reads it back: runs of consecutive values as ranges.
std::string ListText(const std::vector<int32_t>& values);

// The command that plays the study or sweep again and writes its page to
// `htmlPath`: every setting and the seed spelled out, so that it does not
// depend on a settings file or on chance.
std::string ReproducingCommand(const TSweepConfig& config, bool exact, const std::string& htmlPath);

// The single run that replays game `game` (a number, or a placeholder such as
// "G") of the study: the same spins, settings and most spins, so the same
// row; `settings` is what follows the method, the settings as options unless
// given.
std::string ReplayCommand(const TStudyConfig& config, const std::string& game,
                          const std::string& settings = "");

} // namespace terzine
