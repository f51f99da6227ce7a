// Runs stopped and killed part-way with --checkpoint, then run again until
// they end: every output must be that of the run never stopped, timings
// aside.

#include "SimFolderTest.h"
#include "support/Environment.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>

namespace terzine::test {
namespace {

// Where each output of a case goes, and how it is compared.
enum class TOutput { Text, Json, Csv, CsvOnStandardOutput, Html, Partial };

struct TResumeCase {
    const char* Name;
    std::vector<std::string> Args;
    TOutput Output;
    // Games over every cell, for the points a test stops at.
    uint64_t Games;
};

// Test names and failures show the case's name.
void PrintTo(const TResumeCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines that hold timings, or say that the run was resumed, vary.
std::string WithoutTimingLines(const std::string& text) {
    std::istringstream lines(text);
    std::string kept, line;
    while (std::getline(lines, line))
        if (!line.starts_with("Elapsed:") && !line.starts_with("Resumed:") &&
            line.find("id=\"timing\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

void DropPerformance(nlohmann::json& json) {
    if (json.is_object()) {
        json.erase("performance");
        for (auto& [key, value] : json.items())
            DropPerformance(value);
    } else if (json.is_array()) {
        for (nlohmann::json& value : json)
            DropPerformance(value);
    }
}

// `args` with `option` set to `value`, or added when absent; a flag is
// added alone.
std::vector<std::string> WithOption(std::vector<std::string> args, const std::string& option,
                                    const std::optional<std::string>& value) {
    const auto at = std::find(args.begin(), args.end(), option);
    if (at != args.end() && value) *(at + 1) = *value;
    if (at != args.end()) return args;
    args.push_back(option);
    if (value) args.push_back(*value);
    return args;
}

std::string Comparable(TOutput output, const std::string& text) {
    if (output != TOutput::Json && output != TOutput::Partial)
        return output == TOutput::Csv || output == TOutput::CsvOnStandardOutput
                   ? text
                   : WithoutTimingLines(text);
    nlohmann::json json = nlohmann::json::parse(text);
    DropPerformance(json);
    return json.dump(1);
}

const TResumeCase kCases[] = {
    {"study text, 2 threads", {"study", "--games", "6000", "--threads", "2"}, TOutput::Text, 6000},
    {"study json, 1 thread",
     {"study", "--games", "6000", "--threads", "1", "--json"},
     TOutput::Json,
     6000},
    {"study csv, 2 threads",
     {"study", "--games", "6000", "--threads", "2", "--csv", "@out"},
     TOutput::Csv,
     6000},
    // Rows kept beside the checkpoint reach a pipe, where the kernel's
    // file-to-file copy cannot go, by the program's own copy.
    {"study csv to standard output",
     {"study", "--games", "3000", "--csv", "-"},
     TOutput::CsvOnStandardOutput,
     3000},
    {"study csv, manual",
     {"study", "--games", "3000", "--method", "manual", "--csv", "@out"},
     TOutput::Csv,
     3000},
    {"study html",
     {"study", "--games", "6000", "--threads", "2", "--html", "@out"},
     TOutput::Html,
     6000},
    {"study shard partial",
     {"study", "--games", "12000", "--shard", "1/2", "--partial", "@out"},
     TOutput::Partial,
     6000},
    {"sweep json",
     {"sweep", "--games", "2000", "--risk", "5,7,9", "--threads", "2", "--json"},
     TOutput::Json,
     6000},
    {"sweep csv",
     {"sweep", "--games", "1000", "--stake-cap", "16,64", "--risk", "5,7", "--csv", "@out"},
     TOutput::Csv,
     4000},
    {"sweep shard partial",
     {"sweep", "--games", "4000", "--risk", "4,6", "--shard", "0/2", "--partial", "@out"},
     TOutput::Partial,
     4000},
};

class CheckpointCommandTest : public TSimFolderTest {
  protected:
    // The case's command line, its output in out/`output`.
    std::vector<std::string> Args(const TResumeCase& c, const std::string& output) const {
        std::vector<std::string> args;
        for (const std::string& arg : c.Args)
            args.push_back(arg == "@out" ? OutFile(output).string() : arg);
        args.insert(args.end(), {"--seed", "77", "--quiet"});
        return args;
    }
    std::vector<std::string> WithCheckpoint(const TResumeCase& c) const {
        std::vector<std::string> args = Args(c, "output");
        args.insert(args.end(), {"--checkpoint", Checkpoint().string()});
        return args;
    }
    std::filesystem::path Checkpoint() const { return OutFile("run.ckpt"); }

    // What a case's output says once its run ended.
    std::string Output(const TResumeCase& c, const TProcessResult& run, const std::string& file) {
        const bool onStandardOutput = c.Output == TOutput::Text || c.Output == TOutput::Json ||
                                      c.Output == TOutput::CsvOnStandardOutput;
        return Comparable(c.Output, onStandardOutput ? run.Out : ReadAll(OutFile(file)));
    }

    // Runs the case with its checkpoint to the end, and holds its outputs to
    // those of the run never stopped; no checkpoint may be left.
    void ExpectResumedEqualsWhole(const TResumeCase& c) {
        // One output name for both runs: a page names its own path.
        const TProcessResult whole = Sim(Args(c, "output"));
        ASSERT_EQ(whole.Status, 0) << whole.Err;
        const std::string wholeOutput = Output(c, whole, "output");
        const TProcessResult last = Sim(WithCheckpoint(c));
        ASSERT_EQ(last.Status, 0) << last.Err;
        EXPECT_EQ(Output(c, last, "output"), wholeOutput);
        EXPECT_FALSE(std::filesystem::exists(Checkpoint()));
        EXPECT_FALSE(std::filesystem::exists(Checkpoint().string() + ".rows"));
    }
};

// One test a case, so that each has the time of a test: the sanitizer
// build runs them too.
class ResumedRunTest : public CheckpointCommandTest,
                       public ::testing::WithParamInterface<TResumeCase> {};

std::string CaseName(const ::testing::TestParamInfo<TResumeCase>& info) {
    std::string name;
    for (const char* c = info.param.Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// Games are gathered, and so saved, this many at a time.
constexpr uint64_t kGamesPerChunk = 32;
// A study's workers play at most this many chunks a thread ahead of the
// games gathered, so a stop raised as a game is gathered lets no more than
// these be played after it.
constexpr uint64_t kChunksAheadPerThread = 16;

// The threads a stopped run plays on: the case's own, or one, which gathers
// each game as it plays it; never the machine's count, whose workers could
// play out a short study before its stop is gathered.
unsigned StoppedRunThreads(const TResumeCase& c) {
    const auto at = std::find(c.Args.begin(), c.Args.end(), "--threads");
    return at == c.Args.end() ? 1 : static_cast<unsigned>(std::stoul(*(at + 1)));
}

// Whether a study stopped as its `stop`-th game is gathered always has games
// left to play, however fast its workers: a sweep's stop ends it at the end
// of its cell at the latest, which the cases keep before the last one or
// play on one thread.
bool StopComesFirst(const TResumeCase& c, uint64_t stop, unsigned threads) {
    const uint64_t gathered = (stop + kGamesPerChunk - 1) / kGamesPerChunk * kGamesPerChunk;
    return c.Args.front() != "study" ||
           gathered + kGamesPerChunk * kChunksAheadPerThread * threads < c.Games;
}

TEST_P(ResumedRunTest, StoppedTwiceGoesOnToTheOutputsOfARunNeverStopped) {
    const TResumeCase& c = GetParam();
    TEnvGuard stopAfter("TERZINE_SIM_STOP_AFTER_GAMES");
    TEnvGuard every("TERZINE_SIM_CHECKPOINT_EVERY_GAMES");
    every.Set("500");
    const unsigned threads = StoppedRunThreads(c);
    for (const uint64_t stop : {c.Games / 3, c.Games * 2 / 3}) {
        ASSERT_TRUE(StopComesFirst(c, stop, threads)) << "make the case longer";
        stopAfter.Set(std::to_string(stop));
        const TProcessResult stopped =
            Sim(WithOption(WithCheckpoint(c), "--threads", std::to_string(threads)));
        ASSERT_EQ(stopped.Status, 128 + SIGTERM) << stopped.Err;
        EXPECT_NE(stopped.Err.find("run the same command again"), std::string::npos) << stopped.Err;
        ASSERT_TRUE(std::filesystem::exists(Checkpoint()));
    }
    stopAfter.Unset();
    every.Unset();
    ExpectResumedEqualsWhole(c);
}

INSTANTIATE_TEST_SUITE_P(Runs, ResumedRunTest, ::testing::ValuesIn(kCases), CaseName);

TEST_F(CheckpointCommandTest, ResumedRunsSayFromHowManyGames) {
    TEnvGuard stopAfter("TERZINE_SIM_STOP_AFTER_GAMES");
    TEnvGuard every("TERZINE_SIM_CHECKPOINT_EVERY_GAMES");
    const TResumeCase& study = kCases[1];
    every.Set("1000000");
    stopAfter.Set("3000");
    ASSERT_EQ(Sim(WithCheckpoint(study)).Status, 128 + SIGTERM);
    stopAfter.Unset();
    const TProcessResult json = Sim(WithCheckpoint(study));
    ASSERT_EQ(json.Status, 0) << json.Err;
    const nlohmann::json report = nlohmann::json::parse(json.Out);
    // The stop saves every game gathered: at least the 3000 asked for, in
    // whole chunks.
    const uint64_t resumed = report["performance"]["resumed_from_games"].get<uint64_t>();
    EXPECT_GE(resumed, 3000u);
    EXPECT_LT(resumed, 6000u);
}

// Each killed case is played in part three times and whole twice, and the
// sanitizers make every game many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kKilledGames = 1000;
#else
constexpr uint64_t kKilledGames = 8000;
#endif

std::string Games(uint64_t factor) {
    return std::to_string(factor * kKilledGames);
}

const TResumeCase kKilledCases[] = {
    {"study csv, 2 threads",
     {"study", "--games", Games(5), "--threads", "2", "--csv", "@out"},
     TOutput::Csv,
     5 * kKilledGames},
    {"study shard partial, manual",
     {"study", "--games", Games(1), "--method", "manual", "--shard", "0/1", "--partial", "@out"},
     TOutput::Partial,
     kKilledGames},
    {"sweep json",
     {"sweep", "--games", Games(1), "--risk", "3,8", "--json"},
     TOutput::Json,
     2 * kKilledGames},
};

constexpr uint64_t kSaveEveryGames = 200;

class KilledRunTest : public ResumedRunTest {
  protected:
    // The games a killed run had gathered and its checkpoint does not hold.
    uint64_t GamesLost() const {
        // A run removes its checkpoint only once its outputs are written.
        if (!std::filesystem::exists(Checkpoint())) return 0;
        const std::string count = ReadAll(OutFile("gathered"));
        const uint64_t gathered = count.empty() ? 0 : std::stoull(count);
        const std::string text = ReadAll(Checkpoint());
        const nlohmann::json figures = nlohmann::json::parse(text.substr(0, text.find('\n')));
        uint64_t kept = 0;
        for (const nlohmann::json& cell : figures["cells"])
            kept += cell["games"].get<uint64_t>();
        return gathered > kept ? gathered - kept : 0;
    }
};

// Real signals at pseudo-random points, three in a row, each in its own
// third of the games, then a run to the end; SIGKILL loses the games since
// the last save and nothing else. The run pauses itself at the chosen game,
// and the signal lands while it is stopped, with its workers and its saves
// wherever they were: a machine fast enough to play out the games before a
// timed signal could arrive never turns this into a run that just ended.
TEST_P(KilledRunTest, GoesOnToTheOutputsOfARunNeverStopped) {
    const TResumeCase& c = GetParam();
    TEnvGuard every("TERZINE_SIM_CHECKPOINT_EVERY_GAMES");
    every.Set(std::to_string(kSaveEveryGames));
    TEnvGuard gathered("TERZINE_SIM_GATHERED_FILE");
    gathered.Set(OutFile("gathered").string());
    TEnvGuard pauseAfter("TERZINE_SIM_PAUSE_AFTER_GAMES");
    std::mt19937 random(20261218);
    int stoppedPartWay = 0;
    uint64_t mostLost = 0;
    const int signals[] = {SIGKILL, SIGTERM, SIGKILL};
    for (uint64_t third = 0; third < std::size(signals); ++third) {
        const int signal = signals[third];
        const uint64_t pause = c.Games * third / 3 + 1 + random() % (c.Games / 3);
        pauseAfter.Set(std::to_string(pause));
        std::filesystem::remove(OutFile("gathered"));
        TSimProcess run(WithCheckpoint(c), IoFolder("killed"));
        // A run resumed past the last point has nothing left to stop.
        if (!run.WaitUntilPaused()) {
            ASSERT_EQ(run.Wait().Status, 0);
            break;
        }
        run.SendSignal(signal);
        run.Continue();
        const TProcessResult result = run.Wait();
        if (result.Status == 0) break;
        ++stoppedPartWay;
        // A SIGTERM during the games is caught and saved; one that lands once
        // they are all played, while the outputs are written, finds the
        // default action back and ends the run as a kill would, which the
        // checkpoint, removed only after the outputs, must also survive.
        if (signal == SIGTERM && result.Signal != SIGTERM) {
            EXPECT_EQ(result.Status, 128 + SIGTERM) << result.Err;
            continue;
        }
        EXPECT_EQ(result.Signal, signal);
        mostLost = std::max(mostLost, GamesLost());
    }
    EXPECT_GT(stoppedPartWay, 0) << "the run ended before any signal: make it longer";
    // A save every so many games, counted a chunk of games at a time.
    EXPECT_LT(mostLost, kSaveEveryGames + kGamesPerChunk) << "games lost by a kill";
    RecordProperty("most_games_lost_by_a_kill", std::to_string(mostLost));
    std::cout << "most games lost by a kill: " << mostLost << "\n";
    pauseAfter.Unset();
    ExpectResumedEqualsWhole(c);
}

INSTANTIATE_TEST_SUITE_P(Runs, KilledRunTest, ::testing::ValuesIn(kKilledCases), CaseName);

// Without a checkpoint, SIGTERM and SIGHUP stop a run as Ctrl+C does: the
// report of the games done, marked partial, and 128 + the signal.
TEST_F(CheckpointCommandTest, SignalsWithoutACheckpointStopARunAsCtrlCDoes) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TSimProcess run({"study", "--games", "100000000", "--seed", "3", "--quiet", "--json"},
                        IoFolder("signal"), TSimProcess::TReadyPipe::Open);
        ASSERT_TRUE(run.WaitUntilUnderWay());
        run.SendSignal(signal);
        const TProcessResult result = run.Wait();
        EXPECT_EQ(result.Signal, 0) << "killed by the signal: no handler";
        EXPECT_EQ(result.Status, 128 + signal) << result.Err;
        EXPECT_TRUE(nlohmann::json::parse(result.Out)["partial"].get<bool>());
    }
}

TEST_F(CheckpointCommandTest, ACheckpointOfAnotherRunIsRefusedAndLeftAsItIs) {
    TEnvGuard stopAfter("TERZINE_SIM_STOP_AFTER_GAMES");
    const TResumeCase& study = kCases[2];
    stopAfter.Set("2000");
    ASSERT_EQ(Sim(WithCheckpoint(study)).Status, 128 + SIGTERM);
    stopAfter.Unset();
    const std::string kept = ReadAll(Checkpoint());
    struct TOther {
        const char* Change;
        std::string Option;
        std::optional<std::string> Value;
        const char* Says;
    };
    const TOther others[] = {
        {"seed", "--seed", "78", "its seed is 77, this command's is 78"},
        {"games", "--games", "6001", "its games is 6000"},
        {"max spins", "--max-spins", "5000", "its max_spins is 100000"},
        {"a setting", "--risk", "6", "its settings.risk is 5"},
        {"method", "--method", "manual", "its method is auto"},
        {"shard", "--shard", "0/1", "its shard is none"},
        {"outputs", "--json", std::nullopt, "its outputs.json is false"},
        {"output path", "--csv", "other.csv", "its outputs.csv is"},
    };
    for (const TOther& other : others) {
        SCOPED_TRACE(other.Change);
        const TProcessResult run =
            Sim(WithOption(WithCheckpoint(study), other.Option, other.Value));
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_NE(run.Err.find(other.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(ReadAll(Checkpoint()), kept);
    }
    // The threads may differ.
    EXPECT_EQ(Sim(WithOption(WithCheckpoint(study), "--threads", "1")).Status, 0);
}

TEST_F(CheckpointCommandTest, DamagedOrUnreadableCheckpointsAreRefusedAndUnwritableOnesFail) {
    const TResumeCase& study = kCases[0];
    struct TDamage {
        const char* Name;
        std::string Content;
    };
    const TDamage damages[] = {
        {"empty", ""}, {"garbage", "not a checkpoint\n"}, {"JSON without a sum", "{}\n"}};
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        WriteBytes(Checkpoint().string(), damage.Content);
        const TProcessResult run = Sim(WithCheckpoint(study));
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_NE(run.Err.find("damaged checkpoint"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadAll(Checkpoint()), damage.Content);
    }
    std::filesystem::remove(Checkpoint());
    std::filesystem::create_directory(Checkpoint());
    EXPECT_EQ(Sim(WithCheckpoint(study)).Status, 2) << "a folder is not a checkpoint";
    std::filesystem::remove(Checkpoint());

    std::vector<std::string> unwritable = Args(study, "x");
    unwritable.insert(unwritable.end(), {"--checkpoint", OutFile("missing/run.ckpt").string()});
    const TProcessResult run = Sim(unwritable);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
}

} // namespace
} // namespace terzine::test
