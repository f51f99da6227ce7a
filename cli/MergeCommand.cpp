/*
 * Declares the options of merge and runs it in three stages, each with its own handler, because
 * the stage that throws decides the exit status and the wording of the message.
 */
#include "cli/MergeCommand.h"

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "runfiles/Partial.h"

#include <CLI/CLI.hpp>

namespace terzine {

CLI::App* AddMergeCommand(CLI::App& app, TMergeOptions& o) {
    const TCommandWords words = CommandWords(TSubcommand::Merge);
    CLI::App* merge = AddSubcommand(app, words);
    AddTableOption(*merge, words, "files", o.Paths)->required();
    AddTableFlag(*merge, words, "--json", o.Json);
    AddTableOption(*merge, words, "--csv", o.CsvPath);
    AddTableOption(*merge, words, "--html", o.HtmlPath);
    return merge;
}

int RunMergeCommand(const TMergeOptions& options) {
    TMergedPartials merged;
    try {
        // Checked before any partial file is read, so clashing outputs fail at once.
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
        // A partial file that fails this late is still bad input. This handler must stay ahead of
        // the general one, which would report a failed run instead.
        return Fail(kExitBadInput, "merge: " + std::string(e.what()));
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
