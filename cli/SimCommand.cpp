/*
 * Turns the arguments into a TCommandLine, with the single run's options on the top-level app and
 * the four other commands as subcommands. The constructor binds the options to fields of Line, so
 * CLI11 writes into it directly and Parse hands out a copy. Parsing settles only which command was
 * meant. For a single run, CheckSimOptions then turns the text into numbers and throws TUsageError
 * on options that don't fit together.
 */
#include "cli/SimCommand.h"

#include <CLI/CLI.hpp>

namespace terzine {

namespace {

void AddOptions(CLI::App& app, const TCommandWords& words, TSimOptions& o) {
    AddTableOption(app, words, "--method", o.Method);
    AddTableOption(app, words, "--random", o.RandomSpins);
    AddTableOption(app, words, "--spins", o.SpinsPath);
    AddTableOption(app, words, "--seed", o.Seed);
    AddTableOption(app, words, "--game", o.Game);
    AddSettingOptions(app, words, o.Settings);
    AddTableFlag(app, words, "--ignore-stops", o.IgnoreStops);
    AddTableOption(app, words, "--trace", o.TracePath);
    AddTableFlag(app, words, "--json", o.Json);
    AddTableOption(app, words, "--html", o.HtmlPath);
    app.set_version_flag("--version", std::string("terzine-sim ") + TERZINE_VERSION);
}

// Options of the single run placed before a subcommand would be silently
// ignored.
bool AnySingleRunOption(const CLI::App& app) {
    // Sees the top-level options alone: `--json study` counts one here, while in `study --json`
    // the option belongs to the subcommand and counts none.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0) return true;
    return false;
}

} // namespace

// The bindings are references into Line, so it must stay at one address as long as App is used.
// App owns the subcommands; the pointers kept here only look at them.
TCommandLineParser::TCommandLineParser() {
    const TCommandWords words = CommandWords(TSubcommand::Run);
    App = std::make_unique<CLI::App>(words.Description, "terzine-sim");
    AddOptions(*App, words, Line.Run);
    Study = AddStudyCommand(*App, Line.Study);
    Sweep = AddSweepCommand(*App, Line.Sweep);
    Merge = AddMergeCommand(*App, Line.Merge);
    Exact = AddExactCommand(*App, Line.Exact);
}

// Defaulted here, where CLI::App is a complete type, as its unique_ptr needs to delete it.
TCommandLineParser::~TCommandLineParser() = default;

TCommandLine TCommandLineParser::Parse(int argc, const char* const* argv) {
    // CLI11 only writes the options given, so the others are reset here.
    Line = TCommandLine{};
    // Forgets what an earlier parse counted, so that parsed() and count() speak of this one.
    App->clear();
    // Help and version requests are ParseErrors too in CLI11, so their handlers come first;
    // otherwise `--help` would end as bad input.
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
    // Without a subcommand it is a single run, and Line keeps the command it was reset to.
    if (!subcommand) return Line;
    if (AnySingleRunOption(*App)) {
        Line.Command = TCommand::BadInput;
        Line.Text = std::string(subcommand) + ": put its options after the word " + subcommand;
    } else {
        // One of the four was parsed, so the last case needs no test.
        Line.Command = Study->parsed()   ? TCommand::Study
                       : Sweep->parsed() ? TCommand::Sweep
                       : Merge->parsed() ? TCommand::Merge
                                         : TCommand::Exact;
    }
    return Line;
}

// Run has no subcommand of its own and falls through to the top-level app.
std::vector<TOptionWord> TCommandLineParser::DeclaredOptions(TSubcommand command) const {
    const CLI::App* app = command == TSubcommand::Study   ? Study
                          : command == TSubcommand::Sweep ? Sweep
                          : command == TSubcommand::Merge ? Merge
                          : command == TSubcommand::Exact ? Exact
                                                          : App.get();
    std::vector<TOptionWord> options;
    for (const CLI::Option* option : app->get_options())
        if (option != app->get_help_ptr() && option != app->get_version_ptr())
            options.push_back({option->get_name(), option->get_type_name(), option->get_description()});
    return options;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    // The parser is a temporary, so the result must be a copy of its Line.
    return TCommandLineParser().Parse(argc, argv);
}

TSimChecks CheckSimOptions(const TSimOptions& o) {
    TSimChecks checks;
    checks.Method = ParseMethod(o.Method);
    // Equal means both or neither was given, and either is refused.
    if (o.RandomSpins.has_value() == o.SpinsPath.has_value())
        throw TUsageError("give exactly one of --random and --spins");
    CheckOneStandardOutput(o.HtmlPath, o.Json, o.TracePath, "--trace");
    if (o.RandomSpins)
        checks.RandomSpins = ParseUnsigned<uint64_t>(*o.RandomSpins, INT64_MAX, "--random");
    if (o.Game) {
        // Given the check above, no --random here means that --spins was given.
        if (!o.RandomSpins)
            throw TUsageError("--game replays a game of a study on random spins, so it needs --random");
        checks.Game = ParseUnsigned<uint64_t>(*o.Game, UINT64_MAX, "--game");
        // A replayed game resolves its seed as a study does, not as a single run.
        checks.Seed = ResolveStudySeed(o.Seed);
    } else {
        checks.Seed = ResolveSeed(o.Seed);
    }
    return checks;
}

} // namespace terzine
