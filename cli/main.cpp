// terzine-sim: plays the betting method without a window, from random spins
// or a spin list file, and reports the figures of the game; `terzine-sim
// study` plays many games and reports how the method fares over them;
// `terzine-sim merge` joins the shards of a study played on several machines;
// `terzine-sim exact` computes the true figures a study of automatic games estimates.

#include "cli/CommandLine.h"
#include "cli/SimCommand.h"
#include "cli/StudyCommand.h"
#include "cli/Terminal.h"
#include "cli/TraceWriter.h"
#include "core/GameEnd.h"
#include "core/Random.h"
#include "core/RunFigures.h"
#include "core/Wheel.h"
#include "input/SpinEnvelope.h"
#include "input/SpinFile.h"
#include "report/ReportFormat.h"
#include "report/html/HtmlPage.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"
#include "study/SimRun.h"
#include "study/SpinLoop.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>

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
    std::optional<std::string> HtmlPath;
    // As typed, for the page's command line.
    std::string SpinsPath;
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
    run.HtmlPath = o.HtmlPath;
    run.SpinsPath = o.SpinsPath.value_or("");
    return run;
}

struct TRunOutcome {
    TGameEnd End = TGameEnd::Unfinished;
    uint64_t SkippedLines = 0;
    // A spin file whose lines held no spin at all.
    bool FileGaveNoSpin = false;
    // Summed as a study sums it, for a replayed game only.
    int64_t Staked = 0;
};

// What follows the run spin by spin, when anything does: the trace's rows
// and the page's balance chart.
struct TSpinSinks {
    TTraceWriter* Trace = nullptr;
    TSpinEnvelope* Balance = nullptr;

    void Record(const TGame& game, int64_t stakePlayed) {
        if (Trace) Trace->WriteRow(game);
        if (Balance) Balance->Push(game.Balance, stakePlayed);
    }
};

// The run's spins from `nextSpin`, followed by the sinks when Traced; its end
// when a stop level ended it.
template <bool Traced, typename TNextSpin>
std::optional<TGameEnd> PlaySpinsOf(TGame& game, const TPreparedRun& run, TSpinSinks* trace,
                                    TRunOutcome& outcome, TNextSpin&& nextSpin) {
    const TLoopEnd end = PlaySpins(game, run.Method, run.IgnoreStops, nextSpin,
                                   [trace](const TGame& played, int64_t stakePlayed) {
                                       if constexpr (Traced) trace->Record(played, stakePlayed);
                                   });
    outcome.Staked = end.Staked;
    return end.Stop;
}

template <bool Traced>
TRunOutcome PlayRandom(TGame& game, TRandom& rng, TPreparedRun& run, TSpinSinks* trace) {
    TRunOutcome outcome;
    uint64_t played = 0;
    const auto nextSpin = [&](TLoopSpin& next) {
        if (played == *run.RandomSpins) return false;
        ++played;
        next = {static_cast<int32_t>(rng.RandomInt(kWheelNumbers)), std::nullopt};
        return true;
    };
    outcome.End =
        PlaySpinsOf<Traced>(game, run, trace, outcome, nextSpin).value_or(TGameEnd::Unfinished);
    return outcome;
}

// Game run.Game of the study seeded run.Seed, spin by spin as the study
// plays it.
template <bool Traced> TRunOutcome PlayStream(TGame& game, TPreparedRun& run, TSpinSinks* trace) {
    TRunOutcome outcome;
    TGameStream stream(run.Seed, *run.Game);
    uint64_t played = 0;
    const auto nextSpin = [&](TLoopSpin& next) {
        if (played == *run.RandomSpins) return false;
        ++played;
        const TStreamSpin spin = stream.Next();
        next = {spin.Number, spin.Streets};
        return true;
    };
    outcome.End =
        PlaySpinsOf<Traced>(game, run, trace, outcome, nextSpin).value_or(TGameEnd::Unfinished);
    return outcome;
}

template <bool Traced> TRunOutcome PlayFile(TGame& game, TPreparedRun& run, TSpinSinks* trace) {
    TRunOutcome outcome;
    TSpinFile& file = *run.Spins;
    const auto nextSpin = [&](TLoopSpin& next) {
        while (!file.AtEnd()) {
            const int32_t number = file.ReadSpin();
            if (number >= 0) {
                next = {number, std::nullopt};
                return true;
            }
            ++outcome.SkippedLines;
        }
        return false;
    };
    if (const auto stop = PlaySpinsOf<Traced>(game, run, trace, outcome, nextSpin)) {
        outcome.End = *stop;
        return outcome;
    }
    outcome.FileGaveNoSpin = file.GaveNoSpin();
    file.Close();
    outcome.End = TGameEnd::FileEnd;
    return outcome;
}

template <bool Traced>
TRunOutcome Play(TGame& game, TRandom& rng, TPreparedRun& run, TSpinSinks* trace) {
    if (run.Game) return PlayStream<Traced>(game, run, trace);
    if (!run.RandomSpins) return PlayFile<Traced>(game, run, trace);
    if (!Traced && run.Method == TMethod::Auto) {
        // Followed by nothing, only the figures are wanted, which the game's
        // figures alone give much faster.
        TRunOutcome outcome;
        outcome.End = PlayAutoRandomRun(game, rng.GetSeed(), *run.RandomSpins, run.IgnoreStops);
        return outcome;
    }
    return PlayRandom<Traced>(game, rng, run, trace);
}

// A single run's name for a figure or an end, in the text and on the page:
// the English words, and beside them the window's caption where the window
// shows one, which a player of the window looks for.
std::string RunWords(const char* words, const char* windowCaption) {
    if (!windowCaption) return words;
    return Format("{} ({})", words, windowCaption);
}

// The figures of the game by their words and JSON keys, in the summary's
// order.
std::vector<TSingleRun::TFigure> RunFigures(const TGame& game, const TPreparedRun& run,
                                            const TRunOutcome& outcome) {
    const std::pair<TRunFigure, int64_t> values[] = {
        {TRunFigure::Spins, game.SpinCount},           {TRunFigure::Balance, game.Balance},
        {TRunFigure::HighestBalance, game.MaxBalance}, {TRunFigure::LowestBalance, game.MinBalance},
        {TRunFigure::HighestStake, game.MaxStakeSeen}, {TRunFigure::Attacks, game.AttackCount},
    };
    std::vector<TSingleRun::TFigure> figures;
    const auto add = [&figures](TRunFigure figure, int64_t value) {
        const TRunFigureInfo& info = InfoOf(figure);
        figures.push_back({RunWords(info.Words, info.Caption), info.Key, value});
    };
    for (const auto& [figure, value] : values)
        add(figure, value);
    if (run.Game) add(TRunFigure::Staked, outcome.Staked);
    return figures;
}

// The run's end as RunWords names it: "Won (Hai Vinto)", "Unfinished".
std::string EndWords(TGameEnd end) {
    return RunWords(kEnglishEndCaptions[end], WindowEndCaption(end));
}

std::string TextSummary(const TGame& game, const TPreparedRun& run, const TRunOutcome& outcome) {
    std::string text;
    auto line = [&text](const std::string& caption, const std::string& value) {
        text += caption + ": " + value + "\n";
    };
    for (const TSingleRun::TFigure& figure : RunFigures(game, run, outcome))
        line(figure.Caption, std::to_string(figure.Value));
    line("End", EndWords(outcome.End));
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
    for (const TSingleRun::TFigure& figure : RunFigures(game, run, outcome))
        j[figure.Key] = figure.Value;
    j["end"] = RunEndKey(outcome.End);
    j["seed"] = run.Seed;
    if (run.Game) j["game"] = *run.Game;
    j["skipped_lines"] = outcome.SkippedLines;
    j["settings"] = SettingsJson(run.Settings);
    return j.dump() + "\n";
}

std::string ReproducingCommand(const TPreparedRun& run) {
    return ReproducingCommand(TSingleRunWords{run.Method, run.RandomSpins, run.SpinsPath, run.Seed,
                                              run.Game, run.Settings, run.IgnoreStops},
                              *run.HtmlPath);
}

TSingleRun PageRun(const TGame& game, const TPreparedRun& run, const TRunOutcome& outcome) {
    TSingleRun page;
    page.Method = run.Method;
    page.Settings = run.Settings;
    page.Seed = std::to_string(run.Seed);
    page.Generator =
        run.Game ? std::string(kStreamGenerator) + " (stream " + std::to_string(*run.Game) + ")"
                 : "32-bit linear congruential";
    page.RandomSpins = run.RandomSpins;
    page.SpinFile = run.SpinsPath == "-" ? "standard input" : run.SpinsPath;
    page.Game = run.Game;
    page.IgnoreStops = run.IgnoreStops;
    page.Figures = RunFigures(game, run, outcome);
    page.End = outcome.End;
    page.EndCaption = EndWords(outcome.End);
    return page;
}

int Run(TPreparedRun& run) {
    TQuietHost host;
    // A replayed game draws nothing from this: its spins come from its stream.
    TRandom rng(static_cast<uint32_t>(run.Seed));
    TGame game(host, rng);
    run.Settings.ApplyTo(game);
    game.ResetGame();

    // Opened once the input has passed every check, so bad input never
    // leaves a file behind; an output that cannot be written is a failed
    // run, not bad input.
    std::unique_ptr<TOutputFile> traceFile, page;
    std::unique_ptr<TTraceWriter> trace;
    if (run.TracePath) {
        traceFile = std::make_unique<TOutputFile>(*run.TracePath);
        trace = std::make_unique<TTraceWriter>(*traceFile);
        trace->WriteHeader();
    }
    if (run.HtmlPath) page = std::make_unique<TOutputFile>(*run.HtmlPath);
    TSpinEnvelope balance;
    TSpinSinks sinks{trace.get(), page ? &balance : nullptr};

    const auto start = std::chrono::steady_clock::now();
    const TRunOutcome outcome =
        trace || page ? Play<true>(game, rng, run, &sinks) : Play<false>(game, rng, run, nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (trace) trace->Finish();

    const std::string summary =
        run.Json ? JsonSummary(game, run, outcome) : TextSummary(game, run, outcome);
    WriteStudyReport(summary, page && page->ToStandardOutput());
    if (page) {
        TSingleRun shown = PageRun(game, run, outcome);
        shown.Balance = std::move(balance);
        shown.Seconds = seconds;
        page->Write(SingleRunHtmlPage(shown, {ReproducingCommand(run), {}}));
        page->Commit();
    }
    // Said once the report is out, which still shows the lines skipped.
    if (outcome.FileGaveNoSpin) Warn(run.Spins->Name() + ": " + kNoSpinInFile);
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
