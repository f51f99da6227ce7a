/*
 * Checks the typed options of a study and plays it. The checks convert the options one after
 * another and throw at the first bad one, so their order decides which message the user sees; the
 * shard comes after the games, as its share is worked out from their number. RunStudyCommand then
 * wraps the study as a sweep configuration and hands it to PlayRun, so both commands play through
 * the same code. The sweep also reuses the option groups and checks here, so a change to them
 * reaches both commands.
 */
#include "cli/StudyCommand.h"

#include "cli/RunCommand.h"
#include "cli/Terminal.h"

#include "core/TextFile.h"
#include "study/Study.h"
#include "study/StudyProgress.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

namespace {

constexpr uint64_t kMaxThreads = 1024;

} // namespace

// Zero doubles as the mark of failure: `value` stays 0 when ParseUnsigned throws, so a typed 0 and
// text that is no number end in the same message. With `max` 1024, both "0" and "abc" are told to
// be from 1 to 1024.
uint64_t ParseCount(const std::string& text, uint64_t max, const char* what) {
    uint64_t value = 0;
    try {
        value = ParseUnsigned<uint64_t>(text, max, what);
    } catch (const TUsageError&) {
    }
    if (value == 0)
        throw TUsageError(std::string(what) + ": '" + text + "' is not a whole number from 1 to " +
                          std::to_string(max));
    return value;
}

namespace {

// "2/8" gives Index 2 and Count 8, while "8/8" parses but fails the last check. Whatever part is
// wrong, the message quotes the whole text, which is why the errors of ParseUnsigned are caught
// and replaced.
TShard ParseShard(const std::string& text) {
    const size_t slash = text.find('/');
    const auto fail = [&text]() -> TUsageError {
        return TUsageError("--shard: '" + text +
                           "' is not K/N, shard K of N counted from 0 (0 <= K < N)");
    };
    if (slash == std::string::npos) throw fail();
    TShard shard;
    try {
        shard.Index = ParseUnsigned<uint64_t>(text.substr(0, slash), kMaxStudyGames, "--shard");
        shard.Count = ParseUnsigned<uint64_t>(text.substr(slash + 1), kMaxStudyGames, "--shard");
    } catch (const TUsageError&) {
        throw fail();
    }
    // This also refuses a count of 0: no unsigned index is below it, so a returned shard has a
    // Count of at least 1.
    if (shard.Index >= shard.Count) throw fail();
    return shard;
}

} // namespace

TStudyConfig CheckStudyOptions(const TStudyOptions& o, bool noGamesAllowed) {
    if (!o.Games) throw TUsageError(std::string(o.Command) + ": --games is required");
    TStudyConfig config;
    // ParseCount refuses 0, so a permitted 0 has to be recognised before it; everything else goes
    // through ParseCount.
    const bool noGames = noGamesAllowed && ParseWholeNumber(*o.Games, kMaxStudyGames) == 0u;
    config.Games = noGames ? 0 : ParseCount(*o.Games, kMaxStudyGames, "--games");
    // Left out, the limit keeps the default of TStudyConfig.
    if (o.MaxSpins)
        config.MaxSpins = ParseUnsigned<uint64_t>(*o.MaxSpins, kMaxGameSpins, "--max-spins");
    // The cast cannot lose anything, since ParseCount has held the value to kMaxThreads.
    config.Threads = o.Threads
                         ? static_cast<unsigned>(ParseCount(*o.Threads, kMaxThreads, "--threads"))
                         : DefaultStudyThreads();
    config.Method = ParseMethod(o.Method);
    config.Seed = ResolveStudySeed(o.Seed);
    CheckOneStandardOutput(o.HtmlPath, o.Json, o.CsvPath, "--csv");
    // The interval itself is not used here; the call only puts its check among the others, before
    // anything is played.
    CheckpointInterval(o);
    return config;
}

// `games` must already be checked. The clashes with --partial are tested before --shard is parsed,
// so they are reported first even when the shard is malformed too.
std::optional<TShard> CheckShardOptions(const TStudyOptions& o, uint64_t games) {
    const std::string command = o.Command;
    if (o.PartialPath && o.Json)
        throw TUsageError(command + ": --partial writes no report, so --json does not apply");
    if (o.PartialPath && o.Exact)
        throw TUsageError(command + ": --partial writes no report, so --exact does not apply");
    if (o.PartialPath && o.HtmlPath)
        throw TUsageError(command + ": --partial writes no report, so --html does not apply");
    if (o.PartialPath && o.CsvPath)
        throw TUsageError(
            command + ": --partial writes the figures for merge instead, so --csv does not apply");
    if (!o.Shard && !o.PartialPath) return std::nullopt;
    TShard shard = o.Shard ? ParseShard(*o.Shard) : TShard{};
    shard.Games = ShardGames(shard.Index, shard.Count, games);
    return shard;
}

// --games is left to the callers, which add it ahead of this group.
void AddPlayOptions(CLI::App& command, const TCommandWords& words, TStudyOptions& o) {
    AddTableOption(command, words, "--max-spins", o.MaxSpins);
    AddTableOption(command, words, "--threads", o.Threads);
    AddTableOption(command, words, "--seed", o.Seed);
    AddTableOption(command, words, "--method", o.Method);
    AddTableFlag(command, words, "--quiet", o.Quiet);
    AddTableFlag(command, words, "--exact", o.Exact);
    AddTableOption(command, words, "--html", o.HtmlPath);
}

void AddCheckpointOptions(CLI::App& command, const TCommandWords& words, TStudyOptions& o) {
    AddTableOption(command, words, "--checkpoint", o.CheckpointPath);
    AddTableOption(command, words, "--checkpoint-every", o.CheckpointEvery);
}

CLI::App* AddStudyCommand(CLI::App& app, TStudyOptions& o) {
    const TCommandWords words = CommandWords(TSubcommand::Study);
    CLI::App* study = AddSubcommand(app, words);
    AddTableOption(*study, words, "--games", o.Games);
    AddPlayOptions(*study, words, o);
    AddSettingOptions(*study, words, o.Settings);
    AddTableFlag(*study, words, "--json", o.Json);
    AddTableOption(*study, words, "--csv", o.CsvPath);
    AddTableOption(*study, words, "--shard", o.Shard);
    AddTableOption(*study, words, "--partial", o.PartialPath);
    AddCheckpointOptions(*study, words, o);
    return study;
}

int RunStudyCommand(const TStudyOptions& options) {
    TSweepConfig config;
    try {
        TStudyConfig study = CheckStudyOptions(options);
        const std::optional<TShard> shard = CheckShardOptions(options, study.Games);
        // Resolved after the option checks, so a mistyped option is reported before a settings
        // file is read.
        study.Settings = ResolveSettings(options.Settings);
        config = StudySweep(study, shard);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        // An exception from here on is a failed run, not bad input, hence the second block and its
        // other status.
        return PlayRun(config, options);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
