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
    if (shard.Index >= shard.Count) throw fail();
    return shard;
}

} // namespace

TStudyConfig CheckStudyOptions(const TStudyOptions& o) {
    if (!o.Games) throw TUsageError(std::string(o.Command) + ": --games is required");
    TStudyConfig config;
    config.Games = ParseCount(*o.Games, kMaxStudyGames, "--games");
    if (o.MaxSpins)
        config.MaxSpins = ParseUnsigned<uint64_t>(*o.MaxSpins, kMaxGameSpins, "--max-spins");
    config.Threads = o.Threads
                         ? static_cast<unsigned>(ParseCount(*o.Threads, kMaxThreads, "--threads"))
                         : DefaultStudyThreads();
    config.Method = ParseMethod(o.Method);
    config.Seed = ResolveStudySeed(o.Seed);
    CheckOneStandardOutput(o.HtmlPath, o.Json, o.CsvPath, "--csv");
    return config;
}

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

void AddPlayOptions(CLI::App& command, TStudyOptions& o, const std::string& whose) {
    command
        .add_option("--max-spins", o.MaxSpins,
                    "spins after which a game counts as unfinished (default 100000)")
        ->type_name("M");
    command
        .add_option("--threads", o.Threads,
                    "worker threads (default: the machine's hardware threads)")
        ->type_name("T");
    command
        .add_option(
            "--seed", o.Seed,
            "the " + whose +
                " seed S (0..18446744073709551615); without it, from the system's random source")
        ->type_name("S");
    command
        .add_option("--method", o.Method,
                    "procedure that processes every spin: auto or manual (default auto)")
        ->type_name("auto|manual");
    command.add_flag("--quiet", o.Quiet, "no progress display");
    command.add_flag("--exact", o.Exact,
                     "the exact answer beside each estimate (automatic method)");
    AddHtmlOption(command, o.HtmlPath);
}

CLI::App* AddStudyCommand(CLI::App& app, TStudyOptions& o) {
    CLI::App* study = app.add_subcommand(
        "study", "Plays many games, each on a random stream of its own, and reports how they end");
    study->add_option("--games", o.Games, "number of games N (game g plays stream g of the seed)")
        ->type_name("N");
    AddPlayOptions(*study, o, "study's");
    AddSettingOptions(*study, o.Settings);
    study->add_flag("--json", o.Json, "the report as one JSON object");
    study
        ->add_option("--csv", o.CsvPath,
                     "one CSV row per game, in game order; - for standard output")
        ->type_name("FILE");
    study->add_option("--shard", o.Shard, "play only shard K of N (K/N, 0 <= K < N) of the games")
        ->type_name("K/N");
    study
        ->add_option(
            "--partial", o.PartialPath,
            "the shard's exact figures and rows for terzine-sim merge, instead of a report")
        ->type_name("FILE");
    return study;
}

int RunStudyCommand(const TStudyOptions& options) {
    TSweepConfig config;
    try {
        TStudyConfig study = CheckStudyOptions(options);
        const std::optional<TShard> shard = CheckShardOptions(options, study.Games);
        study.Settings = ResolveSettings(options.Settings);
        config = StudySweep(study, shard);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        return PlayRun(config, options);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
