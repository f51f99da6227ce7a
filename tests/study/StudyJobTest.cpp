// The study a window plays in the background, and what its progress shows.

#include "job/StudyJob.h"
#include "KnownExact.h"
#include "ReportJson.h"
#include "SplitText.h"
#include "core/TextFile.h"
#include "exact/Exact.h"
#include "report/ExactReport.h"
#include "report/StudyReport.h"
#include "report/SweepReport.h"
#include "study/StudyProgress.h"
#include "support/Environment.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace terzine {
namespace {

using test::ExpectKnownExact;
using test::ReadBytes;
using test::SplitLines;
using test::TEnvGuard;
using test::WithoutPerformance;
using test::WriteBytes;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The base study the tests copy and alter. The fixed seed lets two runs of one configuration be
// compared figure for figure. The manual method has no exact answer, so tests that want one first
// switch Method to Auto.
TStudyConfig SmallStudy() {
    TStudyConfig config;
    config.Games = 500;
    config.MaxSpins = 5000;
    config.Seed = 77;
    config.Threads = 2;
    config.Method = TMethod::Manual;
    config.Settings = {30, 200, 1, 32, 4};
    return config;
}

// The reports the study window writes of its job.
std::string ReportJson(const TStudyJob& job) {
    // The trailing newline is part of the report: the saved file is compared with this string byte
    // for byte, while the JSON parser skips it.
    return StudyCellJson(job.Cell()).dump() + "\n";
}
std::string ReportText(const TStudyJob& job) {
    return StudyCellText(job.Cell());
}
void SaveReport(const TStudyJob& job, const std::string& path) {
    WriteWholeFile(path, ReportJson(job));
}

// Polls what a job tells of itself, with no limit of its own: ctest's
// timeout stops a hang, and a loaded machine may take long.
template <typename TCondition> void WaitUntil(TCondition condition) {
    while (!condition())
        std::this_thread::sleep_for(1ms);
}

void WaitUntilFinished(const TStudyJob& job) {
    WaitUntil([&job] { return job.Finished(); });
}

// Gives a test an empty folder of its own, made in SetUp. Several tests end by checking that it is
// empty again, so put nothing in it that the code under test did not write.
class StudyJobTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(Folder); }

    test::TTempDir Temp;
    // Its initializer calls Temp.Path, so it must stay declared after Temp: members are
    // initialized in the order of declaration.
    const fs::path Folder{Temp.Path("job")};
};

// The job's report and rows are those of the study played in the foreground,
// as terzine-sim plays it.
TEST_F(StudyJobTest, ReportAndCsvAreThoseOfTheSameStudyPlayedAtOnce) {
    const TStudyConfig config = SmallStudy();
    const fs::path expectedCsv = Folder / "expected.csv";
    TStudyCsvFile csv(expectedCsv.string());
    TStudyCallbacks callbacks;
    // The foreground study hands over its games one by one through this callback. The file must be
    // committed before it serves as the expected CSV below.
    callbacks.OnGame = [&csv](const TGameResult& game) { csv.WriteRow(game); };
    const std::atomic<bool> noStop{false};
    const TStudyOutcome outcome = RunStudy(config, noStop, callbacks);
    csv.Commit();

    // A plain int, read straight after the wait: the test relies on the callback having run, once,
    // by the time Finished() turns true.
    int finishedCalls = 0;
    TStudyJob job(config, [&finishedCalls] { ++finishedCalls; });
    WaitUntilFinished(job);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(job.Outcome().Interrupted);
    // Two runs of the same games still differ in how long they took, so the performance figures
    // are taken out of both reports before they are compared.
    EXPECT_EQ(
        WithoutPerformance(nlohmann::json::parse(ReportJson(job))),
        WithoutPerformance(nlohmann::json::parse(StudyJson(config, Summarize(config, outcome)))));

    SaveReport(job, (Folder / "report.json").string());
    EXPECT_EQ(ReadBytes(Folder / "report.json"), ReportJson(job));
    job.SaveCsv((Folder / "games.csv").string());
    EXPECT_EQ(ReadBytes(Folder / "games.csv"), ReadBytes(expectedCsv));
    // A game adds one value to each of the two histograms, so both counts equal the 500 games.
    EXPECT_EQ(job.Histograms().FinalBalance.Count(), config.Games);
    EXPECT_EQ(job.Histograms().LowestBalance.Count(), config.Games);
}

// A stop keeps the games before the first unfinished one, in the figures,
// the rows and the histograms alike.
TEST_F(StudyJobTest, AStopLeavesAPartialStudyOfTheFirstGames) {
    TStudyConfig config = SmallStudy();
    config.Games = 100000000;
    TStudyJob job(config);
    WaitUntil([&job] { return job.Progress().GamesDone > 0; });
    job.Stop();
    WaitUntilFinished(job);

    const uint64_t games = job.Outcome().GamesDone;
    EXPECT_TRUE(job.Outcome().Interrupted);
    EXPECT_GT(games, 0u);
    EXPECT_LT(games, config.Games);
    EXPECT_EQ(job.Progress().GamesDone, games);
    const nlohmann::json report = nlohmann::json::parse(ReportJson(job));
    EXPECT_EQ(report["partial"], true);
    EXPECT_EQ(report["games"], games);
    EXPECT_EQ(job.Histograms().FinalBalance.Count(), games);

    job.SaveCsv((Folder / "games.csv").string());
    const std::vector<std::string> rows = SplitLines(ReadBytes(Folder / "games.csv"));
    EXPECT_EQ(rows.size(), games + 1);
    const std::string last = rows.empty() ? "" : rows.back();
    EXPECT_EQ(last.substr(0, last.find(',')), std::to_string(games - 1));
}

// Two ways to fail: a target whose parent folder does not exist, and a target that is itself a
// folder. The last check also catches a temporary file left behind in the folder.
TEST_F(StudyJobTest, SavesThatCannotBeWrittenThrowAndLeaveNoFile) {
    TStudyJob job(SmallStudy());
    WaitUntilFinished(job);
    const std::string target = (Folder / "missing" / "out").string();
    EXPECT_THROW(SaveReport(job, target), TIoError);
    EXPECT_THROW(job.SaveCsv(target), TIoError);
    EXPECT_THROW(job.SaveCsv(Folder.string()), TIoError);
    EXPECT_TRUE(fs::is_empty(Folder));
}

// Rows that could not be kept aside must not replace a good file with a
// short one.
TEST_F(StudyJobTest, RowsThatCouldNotBeKeptFailTheCsvAndKeepTheOldFile) {
    const fs::path target = Folder / "games.csv";
    WriteBytes(target, "old");
    // An optional, so that the job can be constructed while TMPDIR is changed and still outlive
    // the guard's scope.
    std::optional<TStudyJob> job;
    {
        const TEnvGuard tmpdir("TMPDIR");
        tmpdir.Set(Folder / "no such folder");
        // The job must be constructed while TMPDIR names a folder that does not exist, because
        // that is what keeps it from setting its rows aside. The study itself still finishes; the
        // failure shows only when the CSV is asked for.
        job.emplace(SmallStudy());
    }
    WaitUntilFinished(*job);
    EXPECT_THROW(job->SaveCsv(target.string()), TIoError);
    EXPECT_EQ(ReadBytes(target), "old");
}

// A job asked for the exact answer reports it as `study --exact` does: the
// solver's own figures beside the estimates, or why there are none.
TEST_F(StudyJobTest, ExactAnswerComesWithTheReportOrSaysWhyNot) {
    TStudyConfig automatic = SmallStudy();
    automatic.Method = TMethod::Auto;
    TStudyJob job(automatic, {}, true);
    WaitUntilFinished(job);
    ASSERT_TRUE(job.Exact() && job.Exact()->Answer);
    const std::atomic<bool> noStop{false};
    const TExactAnswer expected = *SolveExact(automatic.Settings, automatic.MaxSpins, noStop);
    const nlohmann::json shown = nlohmann::json::parse(ReportJson(job))["exact"];
    // The expected object is written out and parsed again, so that both sides have been through
    // the same text form before they are compared.
    EXPECT_EQ(shown,
              nlohmann::json::parse(
                  ExactJsonObject({automatic.Settings, automatic.MaxSpins}, expected).dump()));
    // Fixed figures, because the comparison above would also pass if the job and the solver were
    // wrong in the same way. The three ends add up to 1: 0.80760 + 0.18022 + 0.01218.
    ExpectKnownExact(shown, {.Won = 0.80759810176363,
                             .Lost = 0.18022348777792,
                             .Unfinished = 0.012178410458442,
                             .WonMeanSpins = 1331.8787582659,
                             .LostMeanSpins = 1306.505375821,
                             .MeanBalance = -17.643137077249,
                             .Staked = 652.79607185794,
                             .AttackedSpins = 39.316586274352});
    EXPECT_NE(ReportText(job).find("Beside the exact answer"), std::string::npos);

    // Asked for an exact answer that the manual method cannot have, the job gives the reason under
    // "none". The plain job below was not asked, so its report has no "exact" key whatsoever.
    TStudyJob manual(SmallStudy(), {}, true);
    WaitUntilFinished(manual);
    EXPECT_EQ(nlohmann::json::parse(ReportJson(manual))["exact"]["none"], kManualHasNoExactAnswer);

    TStudyJob plain(automatic);
    WaitUntilFinished(plain);
    EXPECT_FALSE(plain.Exact());
    EXPECT_FALSE(nlohmann::json::parse(ReportJson(plain)).contains("exact"));
}

// Stopping the job gives up the exact answer with the games.
TEST_F(StudyJobTest, StopEndsTheExactAnswerToo) {
    TStudyConfig automatic = SmallStudy();
    automatic.Method = TMethod::Auto;
    automatic.Games = 1000000;
    automatic.Settings = {50, 1000, 1, 64, 1}; // long games, a long solve
    TStudyJob job(automatic, {}, true);
    // Stopped straight after construction, so the solve must take long enough not to be finished
    // by then; the settings above are chosen for that.
    job.Stop();
    WaitUntilFinished(job);
    // Exact() is set even though there is no answer: it then carries the reason in WhyNone. An
    // empty Exact() means that none was asked for.
    ASSERT_TRUE(job.Exact());
    EXPECT_FALSE(job.Exact()->Answer);
    EXPECT_EQ(job.Exact()->WhyNone, "stopped");
}

// A sweep in the background gives the cells `terzine-sim sweep` gives, each
// with the exact answer of its own settings, and counts every cell's games
// in its progress; it keeps no rows or histograms, which are a study's.
TEST_F(StudyJobTest, ASweepGivesEveryCellWithItsOwnExactAnswer) {
    TStudyConfig automatic = SmallStudy();
    automatic.Method = TMethod::Auto;
    automatic.Games = 200;
    TSweepConfig sweep = StudySweep(automatic);
    sweep.Grid = TSweepGrid(automatic.Settings,
                            {{TSetting::Risk, {2, 4}}, {TSetting::StopLoss, {100, 200}}});
    TStudyJob job(sweep, {}, true);
    WaitUntilFinished(job);

    const std::atomic<bool> noStop{false};
    const TSweepOutcome expected = RunSweep(sweep, noStop);
    const TSweepOutcome played = job.SweepOutcome();
    // Both sizes are asserted first because the loop indexes the expected cells with the played
    // cells' index.
    ASSERT_EQ(played.Cells.size(), 4u);
    ASSERT_EQ(expected.Cells.size(), 4u);
    EXPECT_FALSE(played.Interrupted);
    for (size_t i = 0; i < played.Cells.size(); ++i) {
        const TSweepCell& cell = played.Cells[i];
        EXPECT_EQ(cell.Config.Settings, expected.Cells[i].Config.Settings) << i;
        EXPECT_EQ(cell.Summary.Games, automatic.Games) << i;
        // Net and stakes must be equal, not merely close: both sweeps play the same games from the
        // same seed.
        EXPECT_EQ(cell.Summary.Net, expected.Cells[i].Summary.Net) << i;
        EXPECT_EQ(cell.Summary.Staked, expected.Cells[i].Summary.Staked) << i;
        ASSERT_TRUE(cell.Exact && cell.Exact->Answer) << i;
        const TExactAnswer own = *SolveExact(cell.Config.Settings, cell.Config.MaxSpins, noStop);
        EXPECT_EQ(cell.Exact->Answer->EndProbability, own.EndProbability) << i;
    }
    // The loop would also pass if the grid gave every cell the same settings. Two cells with
    // different answers rule that out.
    EXPECT_NE(played.Cells[0].Exact->Answer->EndProbability,
              played.Cells[3].Exact->Answer->EndProbability);
    // Progress adds up the games of the whole sweep: 4 cells of 200 games make 800.
    EXPECT_EQ(job.Progress().GamesDone, 4 * automatic.Games);
    EXPECT_EQ(job.Progress().GamesTotal, 4 * automatic.Games);
    EXPECT_EQ(job.Histograms().FinalBalance.Count(), 0u);
}

// A sweep of no games gives each cell's exact answer alone, readable as soon
// as it is solved, the same at a lower priority as solving the cell alone.
TEST_F(StudyJobTest, NoGamesGiveEachCellsExactAnswerAsSoonAsItIsSolved) {
    TStudyConfig automatic = SmallStudy();
    automatic.Method = TMethod::Auto;
    automatic.Games = 0;
    TSweepConfig sweep = StudySweep(automatic);
    sweep.Grid = TSweepGrid(automatic.Settings,
                            {{TSetting::Risk, {2, 4}}, {TSetting::StopLoss, {100, 200}}});
    std::mutex mutex;
    std::vector<uint64_t> announced;
    std::vector<bool> readable;
    TStudyJob* self = nullptr;
    std::atomic<bool> started{false};
    TJobOptions options;
    // The callback can run before the constructor below has returned, when self is still null. It
    // therefore spins until started is set. The lock guards the two vectors in case cells are
    // announced from several threads at once.
    options.OnExact = [&](uint64_t cell) {
        while (!started.load())
            std::this_thread::yield();
        std::lock_guard lock(mutex);
        announced.push_back(cell);
        // Asked from inside the callback, to show that a cell's answer can already be read when it
        // is announced and not only once the job has finished.
        readable.push_back(self->ExactOf(cell).has_value());
    };
    options.Background = true;
    TStudyJob job(sweep, std::move(options));
    // self must be set before started: the atomic store is what makes the pointer visible to a
    // callback waiting on another thread.
    self = &job;
    started.store(true);
    WaitUntilFinished(job);

    EXPECT_TRUE(job.SolvesExact());
    EXPECT_EQ(job.ExactCellsDone(), 4u);
    // Cells may be solved in any order, so only the set of announced cells is checked, with each
    // appearing once.
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, (std::vector<uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(readable, std::vector<bool>(4, true));
    const TSweepOutcome outcome = job.SweepOutcome();
    EXPECT_FALSE(outcome.Interrupted);
    ASSERT_EQ(outcome.Cells.size(), 4u);
    const std::atomic<bool> noStop{false};
    for (const TSweepCell& cell : outcome.Cells) {
        SCOPED_TRACE(cell.Index);
        EXPECT_EQ(cell.Summary.Games, 0u);
        ASSERT_TRUE(cell.Exact && cell.Exact->Answer);
        const TExactAnswer alone = *SolveExact(cell.Config.Settings, cell.Config.MaxSpins, noStop);
        // Compared for equality, without a tolerance: running in the background may change when a
        // cell is solved but not a digit of its answer.
        EXPECT_EQ(cell.Exact->Answer->EndProbability, alone.EndProbability);
        EXPECT_EQ(cell.Exact->Answer->MeanBalance, alone.MeanBalance);
    }
    EXPECT_EQ(job.Progress().GamesDone, 0u);
    const nlohmann::json report = nlohmann::json::parse(SweepJson(job.Sweep(), outcome));
    // The first entry of EndProbability is the probability of winning, which the report calls
    // "won".
    EXPECT_EQ(report["cells"][3]["exact"]["ends"]["won"]["probability"],
              outcome.Cells[3].Exact->Answer->EndProbability[0]);
}

// Stopped, a sweep of no games ends with the cells solved so far, and every
// other says it was stopped.
TEST_F(StudyJobTest, AStopEndsASweepOfNoGamesWithEveryCellLeftStopped) {
    TStudyConfig automatic = SmallStudy();
    automatic.Method = TMethod::Auto;
    automatic.Games = 0;
    automatic.MaxSpins = 100000;
    TSweepConfig sweep = StudySweep(automatic);
    sweep.Grid = TSweepGrid({50, 1000, 1, 64, 1}, {{TSetting::Risk, {1, 2, 3}}});
    TStudyJob job(sweep, TJobOptions{});
    job.Stop();
    WaitUntilFinished(job);
    // Cells given up by the stop count as done too, so the count reaches 3 however many were
    // really solved.
    EXPECT_EQ(job.ExactCellsDone(), 3u);
    const TSweepOutcome outcome = job.SweepOutcome();
    EXPECT_TRUE(outcome.Interrupted);
    ASSERT_EQ(outcome.Cells.size(), 3u);
    for (const TSweepCell& cell : outcome.Cells) {
        ASSERT_TRUE(cell.Exact);
        // A cell may have been solved before the stop took effect, so an answer is allowed here;
        // only a cell without one must give the reason.
        if (!cell.Exact->Answer) {
            EXPECT_EQ(cell.Exact->WhyNone, "stopped");
        }
    }
}

TEST(ProgressFiguresTest, ShareRateAndTimeLeft) {
    struct TCase {
        TStudyProgress Progress;
        double Done, Rate;
        std::optional<double> Left;
    };
    // In the third case a quarter of the games took 2 seconds, so the other three quarters need 6,
    // and 1000 spins in 2 seconds make 500 a second. With spins played but no game finished there
    // is a rate but no time left. A total of 0 games counts as wholly done, not as a division by
    // zero.
    const TCase cases[] = {
        {{0, 100, 0, {}}, 0, 0, std::nullopt}, {{0, 100, 500, 2s}, 0, 250, std::nullopt},
        {{25, 100, 1000, 2s}, 0.25, 500, 6},   {{100, 100, 1000, 4s}, 1, 250, 0},
        {{0, 0, 0, {}}, 1, 0, std::nullopt},
    };
    for (const TCase& c : cases) {
        const TProgressFigures figures = ProgressFigures(c.Progress);
        EXPECT_DOUBLE_EQ(figures.Done, c.Done);
        EXPECT_DOUBLE_EQ(figures.SpinsPerSecond, c.Rate);
        EXPECT_EQ(figures.SecondsLeft, c.Left);
    }
    EXPECT_EQ(DurationText(0), "0:00:00");
    // 3725.4 seconds are 1 hour, 2 minutes and 5.4 seconds, shown as 5. Rounding comes before the
    // split into minutes: 59.5 becomes 60 and shows as 0:01:00, not 0:00:60.
    EXPECT_EQ(DurationText(3725.4), "1:02:05");
    EXPECT_EQ(DurationText(59.5), "0:01:00");
}

// ---------------------------------------------------------------------------
// A job kept in a checkpoint

// The text report without the lines that tell of this run rather than of
// its games: its time and where it went on from.
std::string WithoutRunLines(const std::string& report) {
    std::string kept;
    for (const std::string& line : SplitLines(report))
        if (!line.starts_with("Elapsed:") && !line.starts_with("Resumed:")) kept += line + "\n";
    return kept;
}

class StudyJobCheckpointTest : public StudyJobTest {
  protected:
    TJobCheckpoint Checkpoint(uint64_t killedAfterGames = 0,
                              std::optional<TCheckpointState> resumed = {}) const {
        TJobCheckpoint checkpoint;
        checkpoint.Path = Path;
        checkpoint.Resumed = std::move(resumed);
        // Saves every few games, never by the clock, so that a kill finds
        // the same checkpoint on every run.
        checkpoint.Schedule.Every = std::chrono::hours(1);
        checkpoint.Schedule.EveryGames = 40;
        checkpoint.KilledAfterGamesForTests = killedAfterGames;
        return checkpoint;
    }
    bool CheckpointLeft() const { return fs::exists(Path) || fs::exists(CheckpointRowsPath(Path)); }

    const std::string Path = (Folder / "study.checkpoint").string();
};

// Killed once or several times in a row, each time going on from what the
// last kill left, the study ends with the figures, rows and histograms of
// one never stopped.
TEST_F(StudyJobCheckpointTest, AStudyKilledAndResumedEndsAsOneNeverStopped) {
    const TStudyConfig config = SmallStudy();
    TStudyJob whole(config);
    WaitUntilFinished(whole);
    whole.SaveCsv((Folder / "whole.csv").string());

    // The kills of one list rise and stay below the 500 games. {1} comes before the first save due
    // at 40 games, yet a checkpoint must already be there; {45, 46} kills again almost at once
    // after going on.
    const std::vector<std::vector<uint64_t>> killsInARow = {{1}, {130}, {45, 46}, {90, 250, 470}};
    for (const std::vector<uint64_t>& kills : killsInARow) {
        SCOPED_TRACE(::testing::PrintToString(kills));
        std::optional<TCheckpointState> resumed;
        TStudyConfig played = config;
        for (const uint64_t kill : kills) {
            TStudyJob killed(played, {}, false, Checkpoint(kill, resumed));
            WaitUntilFinished(killed);
            ASSERT_TRUE(fs::exists(Path));
            const std::optional<TKeptStudy> kept = ReadKeptStudy(Path);
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->Config.Games, config.Games);
            EXPECT_EQ(kept->Config.MaxSpins, config.MaxSpins);
            EXPECT_EQ(kept->Config.Seed, config.Seed);
            EXPECT_EQ(kept->Config.Method, config.Method);
            EXPECT_EQ(kept->Config.Settings, config.Settings);
            // Only the saves before the kill count.
            EXPECT_LE(kept->State.Games(), kill);
            // The next round starts from the configuration and state read from the file, not from
            // those in memory, so anything the checkpoint failed to keep would show in the final
            // comparison.
            played = kept->Config;
            resumed = kept->State;
        }
        // No list of kills is empty, so resumed is set here.
        const uint64_t goneOnFrom = resumed->Games();
        TStudyJob goneOn(played, {}, false, Checkpoint(0, resumed));
        WaitUntilFinished(goneOn);
        EXPECT_FALSE(CheckpointLeft());
        EXPECT_FALSE(goneOn.Outcome().Interrupted);
        // The optional must hold a value even when the state kept 0 games: going on from the start
        // is still reported as resumed.
        EXPECT_EQ(goneOn.Cell().Summary.ResumedFromGames, std::optional<uint64_t>(goneOnFrom));
        EXPECT_EQ(WithoutPerformance(nlohmann::json::parse(ReportJson(goneOn))),
                  WithoutPerformance(nlohmann::json::parse(ReportJson(whole))));
        EXPECT_EQ(WithoutRunLines(ReportText(goneOn)), WithoutRunLines(ReportText(whole)));
        goneOn.SaveCsv((Folder / "gone-on.csv").string());
        EXPECT_EQ(ReadBytes(Folder / "gone-on.csv"), ReadBytes(Folder / "whole.csv"));
        // The counts are compared bin by bin, since equal totals could hide values that fell in
        // other bins after the resume.
        EXPECT_EQ(goneOn.Histograms().FinalBalance.Parts().Counts,
                  whole.Histograms().FinalBalance.Parts().Counts);
        EXPECT_EQ(goneOn.Histograms().LowestBalance.Parts().Counts,
                  whole.Histograms().LowestBalance.Parts().Counts);
    }
}

// Stopped, finished or given up with its window, a study leaves nothing to
// go on from.
TEST_F(StudyJobCheckpointTest, OnlyAKilledStudyLeavesItsCheckpoint) {
    {
        TStudyJob finished(SmallStudy(), {}, false, Checkpoint());
        WaitUntilFinished(finished);
        EXPECT_FALSE(CheckpointLeft());
    }
    TStudyConfig longer = SmallStudy();
    longer.Games = 100000000;
    {
        TStudyJob stopped(longer, {}, false, Checkpoint());
        WaitUntil([this] { return fs::exists(Path); });
        stopped.Stop();
        WaitUntilFinished(stopped);
        EXPECT_TRUE(stopped.Outcome().Interrupted);
        EXPECT_FALSE(CheckpointLeft());
    }
    { TStudyJob givenUp(longer, {}, false, Checkpoint()); }
    EXPECT_FALSE(CheckpointLeft());
}

// A checkpoint path that cannot be written leaves the study to play on
// unprotected, and says why.
TEST_F(StudyJobCheckpointTest, AnUnwritableCheckpointLeavesTheStudyUnprotected) {
    TJobCheckpoint checkpoint = Checkpoint();
    checkpoint.Path = (Folder / "missing" / "study.checkpoint").string();
    TStudyJob job(SmallStudy(), {}, false, checkpoint);
    WaitUntilFinished(job);
    EXPECT_FALSE(job.Outcome().Interrupted);
    // The reason is kept in the job rather than thrown, so a caller has to ask for it; the outcome
    // alone looks like that of any finished study.
    EXPECT_NE(job.CheckpointProblem(), "");
    EXPECT_TRUE(fs::is_empty(Folder));
}

// What the window reads back is checked whole: a damaged checkpoint, or one
// of another kind of run, is refused and never half read.
TEST_F(StudyJobCheckpointTest, ADamagedCheckpointIsRefused) {
    EXPECT_EQ(ReadKeptStudy(Path), std::nullopt);
    {
        TStudyJob killed(SmallStudy(), {}, false, Checkpoint(200));
        WaitUntilFinished(killed);
    }
    const std::string good = ReadBytes(Path);
    ASSERT_TRUE(ReadKeptStudy(Path));
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"cut", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"flipped",
         [&] {
             std::string text = good;
             text[text.find("\"games\":") + 8] ^= 1;
             return text;
         }()},
        {"a sweep's",
         [&] {
             std::string text = good;
             text.replace(text.find("\"study\""), 7, "\"sweep\"");
             return text;
         }()},
        {"garbage", "{\"run\":{\"command\":\"study\",\"games\":\"many\"}}\ncrc32c 00000000\n"}};
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        WriteBytes(Path, text);
        EXPECT_THROW(ReadKeptStudy(Path), TCheckpointRefused);
    }
    WriteBytes(Path, good);
    WriteBytes(CheckpointRowsPath(Path), "");
    EXPECT_THROW(ReadKeptStudy(Path), TCheckpointRefused);
}

} // namespace
} // namespace terzine
