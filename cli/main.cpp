// terzine-sim: plays the betting method without a window, from random spins
// or a spin list file, and reports the figures of the game; `terzine-sim
// study` plays many games and reports how the method fares over them;
// `terzine-sim merge` joins the shards of a study played on several machines;
// `terzine-sim exact` computes the true figures a study of automatic games estimates.

#include "cli/CommandLine.h"
#include "cli/SimCommand.h"
#include "cli/StudyCommand.h"
#include "core/Random.h"
#include "core/Wheel.h"
#include "input/SpinFile.h"
#include "study/GameStream.h"
#include "study/SettingsOutput.h"
#include "study/SimRun.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <memory>
#include <cstring>
#include <iostream>

using namespace terzine;

namespace {

// Everything a run needs, checked before anything is written.
struct TPreparedRun {
    TMethod Method = TMethod::Auto;
    std::optional<uint64_t> RandomSpins;
    std::optional<TSpinFile> Spins;
    uint64_t Seed = 0;
    // A study's game replayed on its stream instead of the run's generator.
    std::optional<uint64_t> Game;
    TRunSettings Settings;
    bool IgnoreStops = false;
    std::optional<std::string> TracePath;
    bool Json = false;
};

TPreparedRun Prepare(const TSimOptions& o) {
    TPreparedRun run;
    const TSimChecks checks = CheckSimOptions(o);
    run.Method = checks.Method;
    run.RandomSpins = checks.RandomSpins;
    run.Seed = checks.Seed;
    run.Game = checks.Game;
    run.Settings = ResolveSettings(o.Settings);
    if (o.SpinsPath)
        run.Spins = *o.SpinsPath == "-" ? TSpinFile::Borrow(stdin, "standard input")
                                        : TSpinFile::Open(*o.SpinsPath);
    run.IgnoreStops = o.IgnoreStops;
    run.Json = o.Json;
    run.TracePath = o.TracePath;
    return run;
}

struct TRunOutcome {
    TRunEnd End = TRunEnd::Done;
    uint64_t SkippedLines = 0;
    // Summed as a study sums it, for a replayed game only.
    int64_t Staked = 0;
};

// An automatic spin takes its streets from the replayed game's stream when
// given, else draws them from the run's generator.
void ProcessSpin(TGame& game, TMethod method, std::optional<uint32_t> streets) {
    if (method == TMethod::Manual) game.ProcessManualSpin();
    else if (streets) game.ProcessAutoSpin(*streets);
    else game.ProcessAutoSpin();
}

// One spin with its trace row and stop test; true when the run must end.
template <bool Traced>
bool PlaySpin(TGame& game, TPreparedRun& run, TTraceWriter* trace, TRunOutcome& outcome,
              std::optional<uint32_t> streets = std::nullopt) {
    ProcessSpin(game, run.Method, streets);
    if constexpr (Traced) trace->WriteRow(game);
    if (run.IgnoreStops) return false;
    if (const auto stop = StopReached(game)) {
        outcome.End = *stop;
        return true;
    }
    return false;
}

template <bool Traced>
TRunOutcome PlayRandom(TGame& game, TRandom& rng, TPreparedRun& run, TTraceWriter* trace) {
    TRunOutcome outcome;
    for (uint64_t i = 0; i < *run.RandomSpins; ++i) {
        game.CurrentNumber = static_cast<int32_t>(rng.RandomInt(kWheelNumbers));
        if (PlaySpin<Traced>(game, run, trace, outcome)) return outcome;
    }
    outcome.End = TRunEnd::Done;
    return outcome;
}

// Game run.Game of the study seeded run.Seed, spin by spin as the study
// plays it.
template <bool Traced> TRunOutcome PlayStream(TGame& game, TPreparedRun& run, TTraceWriter* trace) {
    TRunOutcome outcome;
    TGameStream stream(run.Seed, *run.Game);
    for (uint64_t i = 0; i < *run.RandomSpins; ++i) {
        const TStreamSpin spin = stream.Next();
        game.CurrentNumber = spin.Number;
        outcome.Staked = SaturatingAdd(outcome.Staked, StakeOfNextSpin(game, run.Method));
        if (PlaySpin<Traced>(game, run, trace, outcome, spin.Streets)) return outcome;
    }
    outcome.End = TRunEnd::Done;
    return outcome;
}

template <bool Traced>
TRunOutcome PlayFile(TGame& game, TPreparedRun& run, TTraceWriter* trace) {
    TRunOutcome outcome;
    TSpinFile& file = *run.Spins;
    while (!file.AtEnd()) {
        const int32_t number = file.ReadSpin();
        if (number < 0) {
            ++outcome.SkippedLines;
            continue;
        }
        game.CurrentNumber = number;
        if (PlaySpin<Traced>(game, run, trace, outcome)) return outcome;
    }
    file.Close();
    outcome.End = TRunEnd::FileEnd;
    return outcome;
}

template <bool Traced> TRunOutcome Play(TGame& game, TRandom& rng, TPreparedRun& run, TTraceWriter* trace) {
    if (run.Game) return PlayStream<Traced>(game, run, trace);
    if (!run.RandomSpins) return PlayFile<Traced>(game, run, trace);
    if (!Traced && run.Method == TMethod::Auto) {
        // Without a trace only the figures are wanted, which the game's
        // figures alone give much faster.
        TRunOutcome outcome;
        outcome.End = PlayAutoRandomRun(game, rng.GetSeed(), *run.RandomSpins, run.IgnoreStops);
        return outcome;
    }
    return PlayRandom<Traced>(game, rng, run, trace);
}

std::string TextSummary(const TGame& game, const TPreparedRun& run, const TRunOutcome& outcome) {
    std::string text;
    auto line = [&text](const std::string& caption, const std::string& value) {
        text += caption + ": " + value + "\n";
    };
    line("Boules", std::to_string(game.SpinCount));
    line("Cassa", std::to_string(game.Balance));
    line("Max Cassa", std::to_string(game.MaxBalance));
    line("Max Scoperto", std::to_string(game.MinBalance));
    line("Max Puntata", std::to_string(game.MaxStakeSeen));
    line("Colpi giocati", std::to_string(game.AttackCount));
    if (run.Game) line("Staked", std::to_string(outcome.Staked));
    line("End", RunEndCaption(outcome.End));
    line("Seed", std::to_string(run.Seed));
    if (run.Game) {
        const std::string number = std::to_string(*run.Game);
        line("Game", number + " (stream " + number + " of seed " + std::to_string(run.Seed) + ")");
    }
    line("Settings", SettingsText(run.Settings));
    line("Skipped lines", std::to_string(outcome.SkippedLines));
    return text;
}

std::string JsonSummary(const TGame& game, const TPreparedRun& run, const TRunOutcome& outcome) {
    nlohmann::ordered_json j;
    j["spins"] = game.SpinCount;
    j["balance"] = game.Balance;
    j["max_balance"] = game.MaxBalance;
    j["min_balance"] = game.MinBalance;
    j["max_stake"] = game.MaxStakeSeen;
    j["attacks"] = game.AttackCount;
    if (run.Game) j["staked"] = outcome.Staked;
    j["end"] = RunEndKey(outcome.End);
    j["seed"] = run.Seed;
    if (run.Game) j["game"] = *run.Game;
    j["skipped_lines"] = outcome.SkippedLines;
    j["settings"] = SettingsJson(run.Settings);
    return j.dump() + "\n";
}

int Run(TPreparedRun& run) {
    TQuietHost host;
    // A replayed game draws nothing from this: its spins come from its stream.
    TRandom rng(static_cast<uint32_t>(run.Seed));
    TGame game(host, rng);
    run.Settings.ApplyTo(game);
    game.ResetGame();

    TRunOutcome outcome;
    if (run.TracePath) {
        // Opened once the input has passed every check, so bad input never
        // leaves a trace behind; a trace that cannot be written is a failed
        // run, not bad input.
        TOutputFile file(*run.TracePath);
        TTraceWriter trace(file);
        trace.WriteHeader();
        outcome = Play<true>(game, rng, run, &trace);
        trace.Finish();
    } else {
        outcome = Play<false>(game, rng, run, nullptr);
    }

    const std::string summary = run.Json ? JsonSummary(game, run, outcome) : TextSummary(game, run, outcome);
    WriteWholeFile(TOutputFile::kStandardOutput, summary);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Over a file-size limit a write must fail with EFBIG and be reported,
    // not kill the program; a closed pipe still ends it quietly.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_DFL);
    const TCommandLine line = ParseCommandLine(argc, argv);
    switch (line.Command) {
    case TCommand::Help:
    case TCommand::Version:
        std::cout << line.Text;
        return 0;
    case TCommand::BadInput:
        return Fail(kExitBadInput, line.Text);
    case TCommand::Study:
        return RunStudyCommand(line.Study);
    case TCommand::Sweep:
        return RunSweepCommand(line.Sweep);
    case TCommand::Merge:
        return RunMergeCommand(line.Merge);
    case TCommand::Exact:
        return RunExactCommand(line.Exact);
    case TCommand::Run:
        break;
    }

    TPreparedRun run;
    try {
        run = Prepare(line.Run);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        return Run(run);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}
