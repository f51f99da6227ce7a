#include "cli/MergeCommand.h"

#include "cli/CommandLine.h"
#include "cli/StudyCommand.h"
#include "cli/SweepCommand.h"
#include "study/Partial.h"
#include "study/StudyCsv.h"
#include "study/StudyReport.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace terzine {

namespace {

TStudyConfig ConfigOf(const TMergedPartials& merged) {
    TStudyConfig config;
    config.Games = merged.Study.Games;
    config.MaxSpins = merged.Study.MaxSpins;
    config.Seed = merged.Study.Seed;
    config.Method = merged.Study.Method;
    config.Settings = merged.Settings.front();
    config.Threads = merged.Threads;
    return config;
}

int WriteMerged(const TMergedPartials& merged, const TMergeOptions& o) {
    const TStudyConfig config = ConfigOf(merged);
    std::unique_ptr<TStudyCsvFile> csv;
    if (o.CsvPath) {
        csv = std::make_unique<TStudyCsvFile>(*o.CsvPath);
        for (const TPartialFile& shard : merged.Shards)
            ForEachPartialGame(shard, [&csv](const TGameResult& game) { csv->WriteRow(game); });
    }
    const TStudySummary summary = Summarize(config, merged.Cells.front());
    WriteStudyReport(o.Json ? StudyJson(config, summary) : StudyText(config, summary),
                     csv && csv->ToStandardOutput());
    if (csv) csv->Commit();
    return 0;
}

} // namespace

CLI::App* AddMergeCommand(CLI::App& app, TMergeOptions& o) {
    CLI::App* merge = app.add_subcommand(
        "merge", "Joins the partial files of a study's or a sweep's shards into the report of the whole");
    merge->add_option("files", o.Paths, "the partial files of every shard, in any order")
        ->required()
        ->type_name("FILE...");
    merge->add_flag("--json", o.Json, "the report as one JSON object");
    merge->add_option("--csv", o.CsvPath,
                      "one CSV row per game of a study or per cell of a sweep; - for standard output")
        ->type_name("FILE");
    return merge;
}

int RunMergeCommand(const TMergeOptions& options) {
    TMergedPartials merged;
    try {
        merged = MergePartials(options.Paths);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, "merge: " + std::string(e.what()));
    }
    try {
        if (merged.Study.Command == "sweep") return WriteMergedSweep(merged, options.Json, options.CsvPath);
        return WriteMerged(merged, options);
    } catch (const TPartialError& e) {
        return Fail(kExitBadInput, "merge: " + std::string(e.what()));
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
