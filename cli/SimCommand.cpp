#include "cli/SimCommand.h"

#include <CLI/CLI.hpp>

namespace terzine {

namespace {

void AddOptions(CLI::App& app, TSimOptions& o) {
    app.add_option("--method", o.Method,
                   "procedure that processes every spin: auto or manual (default auto)")
        ->type_name("auto|manual");
    app.add_option("--random", o.RandomSpins, "N spins drawn with the generator (N may be 0)")
        ->type_name("N");
    app.add_option("--spins", o.SpinsPath,
                   "spins from a spin list file, one draw per line; - reads standard input")
        ->type_name("FILE");
    app.add_option("--seed", o.Seed,
                   "the generator's seed before the first draw (0..4294967295); with --game, the "
                   "study's seed (0..18446744073709551615)")
        ->type_name("S");
    app.add_option("--game", o.Game,
                   "replay game G (0..18446744073709551615) of the study seeded S: its stream, "
                   "spins and row; with --random M, M the study's --max-spins")
        ->type_name("G");
    AddSettingOptions(app, o.Settings);
    app.add_flag("--ignore-stops", o.IgnoreStops, "stop-win and stop-loss do not end the run");
    app.add_option("--trace", o.TracePath, "one CSV row per processed spin; - for standard output")
        ->type_name("FILE");
    app.add_flag("--json", o.Json, "the summary as one JSON object");
    AddHtmlOption(app, o.HtmlPath);
    app.set_version_flag("--version", std::string("terzine-sim ") + TERZINE_VERSION);
}

// Options of the single run placed before a subcommand would be silently
// ignored.
bool AnySingleRunOption(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0) return true;
    return false;
}

} // namespace

TCommandLineParser::TCommandLineParser()
    : App(std::make_unique<CLI::App>(
          "Plays the Terzine betting method without a window and reports the figures.",
          "terzine-sim")) {
    AddOptions(*App, Line.Run);
    Study = AddStudyCommand(*App, Line.Study);
    Sweep = AddSweepCommand(*App, Line.Sweep);
    Merge = AddMergeCommand(*App, Line.Merge);
    Exact = AddExactCommand(*App, Line.Exact);
}

TCommandLineParser::~TCommandLineParser() = default;

TCommandLine TCommandLineParser::Parse(int argc, const char* const* argv) {
    // CLI11 only writes the options given, so the others are reset here.
    Line = TCommandLine{};
    App->clear();
    try {
        App->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        Line.Command = TCommand::Help;
        Line.Text = App->help();
        return Line;
    } catch (const CLI::CallForVersion&) {
        Line.Command = TCommand::Version;
        Line.Text = std::string("terzine-sim ") + TERZINE_VERSION + "\n";
        return Line;
    } catch (const CLI::ParseError& e) {
        Line.Command = TCommand::BadInput;
        Line.Text = e.what();
        return Line;
    }
    const char* subcommand = Study->parsed()   ? "study"
                             : Sweep->parsed() ? "sweep"
                             : Merge->parsed() ? "merge"
                             : Exact->parsed() ? "exact"
                                               : nullptr;
    if (!subcommand) return Line;
    if (AnySingleRunOption(*App)) {
        Line.Command = TCommand::BadInput;
        Line.Text = std::string(subcommand) + ": put its options after the word " + subcommand;
    } else {
        Line.Command = Study->parsed()   ? TCommand::Study
                       : Sweep->parsed() ? TCommand::Sweep
                       : Merge->parsed() ? TCommand::Merge
                                         : TCommand::Exact;
    }
    return Line;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    return TCommandLineParser().Parse(argc, argv);
}

TSimChecks CheckSimOptions(const TSimOptions& o) {
    TSimChecks checks;
    checks.Method = ParseMethod(o.Method);
    if (o.RandomSpins.has_value() == o.SpinsPath.has_value())
        throw TUsageError("give exactly one of --random and --spins");
    CheckOneStandardOutput(o.HtmlPath, o.Json, o.TracePath, "--trace");
    if (o.RandomSpins)
        checks.RandomSpins = ParseUnsigned<uint64_t>(*o.RandomSpins, INT64_MAX, "--random");
    if (o.Game) {
        if (!o.RandomSpins)
            throw TUsageError("--game replays a game of a study on random spins, so it needs --random");
        checks.Game = ParseUnsigned<uint64_t>(*o.Game, UINT64_MAX, "--game");
        checks.Seed = ResolveStudySeed(o.Seed);
    } else {
        checks.Seed = ResolveSeed(o.Seed);
    }
    return checks;
}

} // namespace terzine
