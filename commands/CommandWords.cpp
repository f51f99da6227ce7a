/*
 * Writes command lines that repeat a run, a study, a sweep, an exact answer or a merge. The
 * command functions feed a TCommandText option by option; it checks each option name against its
 * subcommand's table and keeps the words unquoted, and Text joins them through ShellCommand, which
 * does the quoting. The order of the options is fixed by the order of the calls.
 */
#include "commands/CommandWords.h"

#include "study/Sweep.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace terzine {
namespace {

// Any character outside letters, digits and the short list calls for quotes, so a space, ~ or *
// does, while 8,16,32 and 1..10 stay bare. An empty word needs them too, or it would vanish from
// the line. The cast keeps a negative char from reaching isalnum, where it is undefined.
bool NeedsQuotes(const std::string& word) {
    if (word.empty()) return true;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("-_./=:,+@%").find(c) == std::string_view::npos)
            return true;
    return false;
}

} // namespace

std::string ShellCommand(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        if (!NeedsQuotes(word)) {
            text += word;
            continue;
        }
        text += '\'';
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one
        // and opens them again: it's becomes 'it'\''s'.
        for (const char c : word)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += '\'';
    }
    return text;
}

std::string ListText(const std::vector<int32_t>& values) {
    std::string text;
    // Each pass takes the longest run that rises by one and jumps past it, so 1,2,3,5,6,9 gives
    // 1..3,5,6,9. Order and duplicates are kept. The 64-bit sum avoids overflow at the largest
    // int32_t.
    for (size_t i = 0; i < values.size();) {
        size_t end = i + 1;
        while (end < values.size() && int64_t{values[end]} == int64_t{values[end - 1]} + 1)
            ++end;
        if (!text.empty()) text += ',';
        text += std::to_string(values[i]);
        // Appended piece by piece: GCC 12 at -O3 takes a literal + temporary
        // string for an overlapping copy (-Werror=restrict).
        if (end - i > 2) {
            text += "..";
            text += std::to_string(values[end - 1]);
        } else if (end - i == 2) {
            text += ',';
            text += std::to_string(values[i + 1]);
        }
        i = end;
    }
    return text;
}

TCommandText::TCommandText(TSubcommand command) : Table(CommandWords(command)) {
    Typed.push_back("terzine-sim");
    // The single run's name is empty; pushed as a word it would come out as ''.
    if (!Table.Name.empty()) Typed.push_back(Table.Name);
}

const TOptionWord& TCommandText::Known(std::string_view name) const {
    return Table.Option(name);
}

TCommandText& TCommandText::Option(std::string_view name, std::string value) {
    // Checked before anything is pushed, so a throw leaves the words as they were.
    if (Known(name).IsFlag()) throw std::logic_error(std::string(name) + " takes no value");
    Typed.push_back(std::string(name));
    Typed.push_back(std::move(value));
    return *this;
}

TCommandText& TCommandText::Flag(std::string_view name) {
    if (!Known(name).IsFlag()) throw std::logic_error(std::string(name) + " takes a value");
    Typed.push_back(std::string(name));
    return *this;
}

TCommandText& TCommandText::Argument(std::string value) {
    // Not looked up in the table, unlike options and flags.
    Typed.push_back(std::move(value));
    return *this;
}

TCommandText& TCommandText::Settings(const TRunSettings& settings) {
    for (const TSettingInfo& info : kSettings)
        Option(info.Option, std::to_string(settings.*info.Member));
    return *this;
}

std::string ReproducingCommand(const TSweepConfig& config, bool exact,
                               const std::string& htmlPath) {
    const TStudyConfig& s = config.Study;
    TCommandText command(IsStudy(config) ? TSubcommand::Study : TSubcommand::Sweep);
    command.Option("--games", std::to_string(s.Games))
        .Option("--max-spins", std::to_string(s.MaxSpins));
    // A sweep of no games draws no numbers: a seed would only make its page
    // differ from one run to the next.
    if (!IsExactOnly(config)) command.Option("--seed", std::to_string(s.Seed));
    command.Option("--method", MethodName(s.Method));
    const TRunSettings& base = config.Grid.Base();
    const std::vector<TSweepAxis>& axes = config.Grid.Axes();
    // A setting without an axis is written here with its base value; the swept ones follow as
    // lists.
    for (const TSettingInfo& info : kSettings) {
        const bool swept = std::any_of(axes.begin(), axes.end(), [&info](const TSweepAxis& axis) {
            return axis.Setting == info.Setting;
        });
        if (!swept) command.Option(info.Option, std::to_string(base.*info.Member));
    }
    // The lists keep the order of the axes, because the first one given varies slowest in the
    // grid.
    for (const TSweepAxis& axis : axes)
        command.Option(InfoOf(axis.Setting).Option, ListText(axis.Values));
    if (config.Shard) command.Option("--shard", ShardText(*config.Shard));
    // A sweep of no games gives nothing but its exact figures, even when asked
    // before any cell has its answer.
    if (exact || IsExactOnly(config)) command.Flag("--exact");
    return command.Option("--html", htmlPath).Text();
}

std::string ReproducingCommand(const TSingleRunWords& run, const std::string& htmlPath) {
    TCommandText command(TSubcommand::Run);
    command.Option("--method", MethodName(run.Method));
    // Presence decides, not the value: a run of 0 spins is still written as --random 0, and game 0
    // below as --game 0.
    if (run.RandomSpins)
        command.Option("--random", std::to_string(*run.RandomSpins));
    else
        command.Option("--spins", run.SpinsPath);
    command.Option("--seed", std::to_string(run.Seed));
    if (run.Game) command.Option("--game", std::to_string(*run.Game));
    command.Settings(run.Settings);
    if (run.IgnoreStops) command.Flag("--ignore-stops");
    return command.Option("--html", htmlPath).Text();
}

std::string ExactReproducingCommand(uint64_t maxSpins, const TRunSettings& settings,
                                    const std::string& htmlPath) {
    // No seed is written: the exact table has no such option, and Option would throw.
    return TCommandText(TSubcommand::Exact)
        .Option("--max-spins", std::to_string(maxSpins))
        .Settings(settings)
        .Option("--html", htmlPath)
        .Text();
}

std::string MergeReproducingCommand(const std::vector<std::string>& paths,
                                    const std::string& htmlPath) {
    TCommandText command(TSubcommand::Merge);
    for (const std::string& path : paths)
        command.Argument(path);
    return command.Option("--html", htmlPath).Text();
}

std::string ReplayCommand(const TStudyConfig& config, const std::string& game,
                          const std::string& settings) {
    TCommandText command(TSubcommand::Run);
    // The study's limit on spins goes out as --random, since the single run's table has no
    // --max-spins and takes the limit there when --game is given.
    command.Option("--random", std::to_string(config.MaxSpins))
        .Option("--seed", std::to_string(config.Seed))
        .Option("--game", game)
        .Option("--method", MethodName(config.Method));
    if (settings.empty()) return command.Settings(config.Settings).Text();
    // A placeholder such as "--risk N ..." is written as it is.
    return command.Text() + " " + settings;
}

} // namespace terzine
