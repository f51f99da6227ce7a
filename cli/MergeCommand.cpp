#include "cli/MergeCommand.h"

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "runfiles/Partial.h"

#include <CLI/CLI.hpp>

namespace terzine {

CLI::App* AddMergeCommand(CLI::App& app, TMergeOptions& o) {
    CLI::App* merge = app.add_subcommand(
        "merge",
        "Joins the partial files of a study's or a sweep's shards into the report of the whole");
    merge->add_option("files", o.Paths, "the partial files of every shard, in any order")
        ->required()
        ->type_name("FILE...");
    merge->add_flag("--json", o.Json, "the report as one JSON object");
    merge
        ->add_option(
            "--csv", o.CsvPath,
            "one CSV row per game of a study or per cell of a sweep; - for standard output")
        ->type_name("FILE");
    AddHtmlOption(*merge, o.HtmlPath);
    return merge;
}

int RunMergeCommand(const TMergeOptions& options) {
    TMergedPartials merged;
    try {
        CheckOneStandardOutput(options.HtmlPath, options.Json, options.CsvPath, "--csv");
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        merged = MergePartials(options.Paths);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, "merge: " + std::string(e.what()));
    }
    try {
        WriteMergedRun(merged, options);
        return 0;
    } catch (const TPartialError& e) {
        return Fail(kExitBadInput, "merge: " + std::string(e.what()));
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
