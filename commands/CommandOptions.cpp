/*
 * Builds the help words of each subcommand: its name, its summary, its options in order and, for
 * the runs that can be stopped, a footer. CommandWords picks one builder, which starts the option
 * list and then appends groups shared with other subcommands, so the order of those calls is the
 * order of the finished list. Option then finds an entry by its exact name. Nothing is parsed or
 * checked here; these are texts and lookups only.
 */
#include "commands/CommandOptions.h"

#include "core/RunSettings.h"

#include <stdexcept>

namespace terzine {

namespace {

// These texts are shared so that an option reads the same under every subcommand using them. The
// single run and the sweep word --json differently and so carry their own text.
constexpr const char* kMethodHelp =
    "procedure that processes every spin: auto or manual (default auto)";
constexpr const char* kJsonHelp = "the report as one JSON object";
constexpr const char* kQuietHelp = "no progress display";
// The default named here is only text, so it has to change together with the limit the program
// really applies.
constexpr const char* kMaxSpinsHelp =
    "spins after which a game counts as unfinished (default 100000)";

TOptionWord HtmlOption() {
    return {"--html", "FILE", "the report as one self-contained HTML page; - for standard output"};
}

// --settings and the five overrides, in the settings table's order.
void AddSettingOptions(std::vector<TOptionWord>& options) {
    // The overrides come from the kSettings table, so a setting added there gets its option here
    // without further work.
    options.push_back({"--settings", "FILE", "the five settings from this settings file"});
    for (const TSettingInfo& info : kSettings)
        options.push_back({info.Option, "N", "override the " + std::string(info.OptionNoun)});
}

// What a study and a sweep play by; `whose` names the seed's owner.
void AddPlayOptions(std::vector<TOptionWord>& options, const std::string& whose) {
    // Appends, so the caller's own first options stay in front. With whose as "study's" the seed's
    // text begins "the study's seed S".
    options.insert(
        options.end(),
        {{"--max-spins", "M", kMaxSpinsHelp},
         {"--threads", "T", "worker threads (default: one for each CPU this process may use)"},
         {"--seed", "S",
          "the " + whose +
              " seed S (0..18446744073709551615); without it, from the system's random source"},
         {"--method", "auto|manual", kMethodHelp},
         {"--quiet", "", kQuietHelp},
         {"--exact", "", "the exact answer beside each estimate (automatic method)"},
         HtmlOption()});
}

// What stops a long run, and what it keeps.
constexpr const char* kStopFooter =
    "Ctrl+C, SIGTERM and SIGHUP stop the run: the report covers the games done, marked partial "
    "(a shard writes no partial file), and the exit status is 128 + the signal's number. With "
    "--checkpoint, FILE keeps the exact figures of the games done (the first games of the run), "
    "what the outputs still need of them (the rows beside it in FILE.rows) and what the run is; a "
    "signal saves it first, and the same command run again goes on from it to the outputs of a run "
    "never stopped. A checkpoint of another run, or a damaged one, is refused (exit status 2).";

// Long runs that may be stopped and go on later.
void AddCheckpointOptions(std::vector<TOptionWord>& options) {
    options.insert(
        options.end(),
        {{"--checkpoint", "FILE",
          "keep the games done in FILE (and FILE.rows) while playing; the same command run "
          "again goes on from it; removed once the run ends"},
         {"--checkpoint-every", "SECONDS",
          "bring the checkpoint up to date every SECONDS whole seconds (default 60; 0: only when "
          "stopped by a signal)"}});
}

// The empty name marks the run without a subcommand word.
TCommandWords SingleRun() {
    TCommandWords words{
        "", "Plays the Terzine betting method without a window and reports the figures.", {}, {}};
    std::vector<TOptionWord>& o = words.Options;
    // This assignment replaces the whole list, so it has to come before the groups below, which
    // append to it.
    o = {{"--method", "auto|manual", kMethodHelp},
         {"--random", "N", "N spins drawn with the generator (N may be 0)"},
         {"--spins", "FILE",
          "spins from a spin list file, one draw per line; - reads standard input"},
         {"--seed", "S",
          "the generator's seed before the first draw (0..4294967295); with --game, the study's "
          "seed (0..18446744073709551615)"},
         {"--game", "G",
          "replay game G (0..18446744073709551615) of the study seeded S: its stream, spins and "
          "row; with --random M, M the study's --max-spins"}};
    AddSettingOptions(o);
    o.insert(o.end(), {{"--ignore-stops", "", "stop-win and stop-loss do not end the run"},
                       {"--trace", "FILE", "one CSV row per processed spin; - for standard output"},
                       {"--json", "", "the summary as one JSON object"},
                       HtmlOption()});
    return words;
}

TCommandWords Study() {
    TCommandWords words{
        "study",
        "Plays many games, each on a random stream of its own, and reports how they end",
        {},
        {}};
    std::vector<TOptionWord>& o = words.Options;
    // The number of games leads, then come the play options, the settings, the outputs and the
    // checkpoint, each group appended in turn. An option name must not occur in two groups, since
    // Option returns the first match and would hide the second.
    o = {{"--games", "N", "number of games N (game g plays stream g of the seed)"}};
    AddPlayOptions(o, "study's");
    AddSettingOptions(o);
    o.insert(o.end(),
             {{"--json", "", kJsonHelp},
              {"--csv", "FILE", "one CSV row per game, in game order; - for standard output"},
              {"--shard", "K/N", "play only shard K of N (K/N, 0 <= K < N) of the games"},
              {"--partial", "FILE",
               "the shard's exact figures and rows for terzine-sim merge, instead of a report"}});
    AddCheckpointOptions(o);
    words.Footer = kStopFooter;
    return words;
}

TCommandWords Sweep() {
    TCommandWords words{
        "sweep",
        "Plays the same games under every combination of lists of settings and compares them",
        {},
        {}};
    std::vector<TOptionWord>& o = words.Options;
    o = {{"--games", "N",
          "games N of every cell (game g plays stream g of the seed); 0 with --exact: the exact "
          "figures alone"}};
    AddPlayOptions(o, "sweep's");
    // AddSettingOptions does not fit here: its overrides take one value N, while a sweep's options
    // take lists, and its order is that of the table.
    o.push_back({"--settings", "FILE", "settings not swept come from this settings file"});
    // The help's established order, not the file's.
    for (const TSetting setting : {TSetting::Risk, TSetting::StakeCap, TSetting::BaseStake,
                                   TSetting::StopWin, TSetting::StopLoss}) {
        // The order is spelled out by hand, so a setting added to kSettings is missing from the
        // sweep until it is named in this loop too. The added "s" makes the noun plural.
        const TSettingInfo& info = InfoOf(setting);
        o.push_back({info.Option, "LIST",
                     std::string(info.OptionNoun) +
                         "s; LIST: a value, a comma list (8,16,32) or a range (1..10)"});
    }
    o.insert(
        o.end(),
        {{"--json", "", "the report as one JSON object, one entry per cell"},
         {"--csv", "FILE", "one CSV row per cell; - for standard output"},
         {"--shard", "K/N", "every cell plays only shard K of N (K/N, 0 <= K < N) of the games"},
         {"--partial", "FILE",
          "every cell's exact figures over the shard for terzine-sim merge, instead of a "
          "report"}});
    AddCheckpointOptions(o);
    // Two character pointers cannot be added, so the first text becomes a string before the shared
    // footer is joined on. As an example of the order described, a first list 1,2 and a second
    // list 8,16 give the cells 1/8, 1/16, 2/8, 2/16.
    words.Footer = std::string("Cells are every combination of the lists, in grid order: the list "
                               "given first varies slowest, the last fastest.\n") +
                   kStopFooter;
    return words;
}

TCommandWords Merge() {
    // "files" has no dashes because it stands for the bare file arguments; a lookup has to use
    // that same spelling. The footer stays empty, as a merge plays no games that could be stopped
    // and continued.
    return {"merge",
            "Joins the partial files of a study's or a sweep's shards into the report of the whole",
            {{"files", "FILE...", "the partial files of every shard, in any order"},
             {"--json", "", kJsonHelp},
             {"--csv", "FILE",
              "one CSV row per game of a study or per cell of a sweep; - for standard output"},
             HtmlOption()},
            {}};
}

TCommandWords Exact() {
    TCommandWords words{
        "exact",
        "Computes the true figures of one automatic game on random spins, without sampling",
        {},
        {}};
    std::vector<TOptionWord>& o = words.Options;
    // --method and --spins are listed although they offer no choice here: one takes only auto, and
    // the other has a text saying why it is refused.
    o = {{"--max-spins", "M", kMaxSpinsHelp},
         {"--method", "auto", "auto (the manual method has no exact answer)"},
         {"--spins", "FILE", "not accepted: the answer is over random spins"}};
    AddSettingOptions(o);
    o.insert(o.end(), {{"--json", "", kJsonHelp}, {"--quiet", "", kQuietHelp}, HtmlOption()});
    return words;
}

} // namespace

// Compares the whole name, dashes included, so "json" does not find "--json". The result refers
// into this object's Options and must not outlive it: a reference taken from a temporary returned
// by CommandWords dangles once that statement ends.
const TOptionWord& TCommandWords::Option(std::string_view name) const {
    for (const TOptionWord& option : Options)
        if (option.Name == name) return option;
    // A missing name is a mistake in the calling code, not in what the user typed, hence a
    // logic_error.
    throw std::logic_error("terzine-sim " + Name + " has no option " + std::string(name));
}

// Builds the words anew on each call and returns them by value, so a caller may change its copy
// without affecting others.
TCommandWords CommandWords(TSubcommand command) {
    switch (command) {
    case TSubcommand::Run:
        return SingleRun();
    case TSubcommand::Study:
        return Study();
    case TSubcommand::Sweep:
        return Sweep();
    case TSubcommand::Merge:
        return Merge();
    case TSubcommand::Exact:
        return Exact();
    }
    // Reached only by a value outside the enumerators above. With no default case, a compiler can
    // warn when a new subcommand is not handled in the switch.
    throw std::logic_error("unknown subcommand");
}

} // namespace terzine
