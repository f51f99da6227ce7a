// The checkpoint file on its own: what it keeps reads back exactly and goes
// on to the figures of a run never stopped, and no damaged byte is ever
// taken.

#include "runfiles/Checkpoint.h"
#include "SameStats.h"
#include "core/Crc32c.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace terzine {
namespace {

using test::WriteBytes;

// Opened in binary so every byte comes back unchanged, which the tests need when they damage a
// file one byte at a time. A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Origin and width are compared along with the counts, since equal counts over different bins
// would be different histograms.
void ExpectSameHistogram(const TGrowingHistogram& a, const TGrowingHistogram& b) {
    const TGrowingHistogram::TParts x = a.Parts(), y = b.Parts();
    EXPECT_EQ(x.Counts, y.Counts);
    EXPECT_TRUE(x.Origin == y.Origin && x.Width == y.Width);
    EXPECT_EQ(x.Total, y.Total);
    EXPECT_EQ(x.Low, y.Low);
    EXPECT_EQ(x.High, y.High);
}

// Run describes the full 3000-game study, and SaveAfter leaves on disk the files of that run
// stopped early. The tests then damage a file or alter Run and see whether ReadCheckpoint still
// takes the pair. GoogleTest builds a new fixture for each test, so changes to Run don't carry
// over.
class CheckpointTest : public ::testing::Test {
  protected:
    CheckpointTest() {
        Run.Config = StudySweep(Study());
        Run.Rows = TCheckpointRows::Csv;
        Run.Histograms = true;
        Run.Csv = "games.csv";
    }

    // The seed is the same whatever the number of games, so a shorter study can stand for the
    // beginning of the full one.
    static TStudyConfig Study(uint64_t games = 3000) {
        TStudyConfig config;
        config.Games = games;
        config.Seed = 4242;
        config.Threads = 2;
        return config;
    }

    // A checkpoint of the study's first `games` games, with their rows and
    // histograms, as the command line keeps them.
    TCheckpointState SaveAfter(uint64_t games) {
        TCheckpointState state;
        state.Seed = Run.Config.Study.Seed;
        std::string rows;
        TGameHistograms histograms;
        TStudyCallbacks callbacks;
        // Rows and histograms are filled from the same callback, so both cover exactly the games
        // counted in the stats.
        callbacks.OnGame = [&](const TGameResult& game) {
            AppendStudyCsvRow(rows, game);
            histograms.Add(game);
        };
        const std::atomic<bool> never{false};
        // Only this study is cut to `games`; Run still asks for 3000, so the saved state is that
        // of an unfinished run.
        state.Start.Cells.push_back(RunStudy(Study(games), never, callbacks).Stats);
        state.Histograms = histograms;
        state.Rows = games;
        // The mark holds the length and CRC of the rows as they stand at the save, which ties the
        // rows file to these figures.
        state.RowsMark = {rows.size(), Crc32c(rows)};
        WriteBytes(RowsPath(), rows);
        SaveCheckpoint(Path(), Run, state);
        return state;
    }

    std::string Path() const { return Temp.Path("run.ckpt"); }
    std::string RowsPath() const { return CheckpointRowsPath(Path()); }

    // Passes only on a TCheckpointRefused whose message contains `says`. A normal return fails,
    // even one with an empty optional, and an exception of another type escapes and fails the
    // test.
    void ExpectRefused(const char* says) const {
        try {
            ReadCheckpoint(Path(), Run);
            ADD_FAILURE() << "taken";
        } catch (const TCheckpointRefused& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }

    test::TTempDir Temp;
    TCheckpointRun Run;
};

TEST_F(CheckpointTest, ReadsBackWhatItKeptAndGoesOnToTheWholeRunsFigures) {
    const TCheckpointState saved = SaveAfter(1000);
    const std::optional<TCheckpointState> read = ReadCheckpoint(Path(), Run);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Seed, saved.Seed);
    EXPECT_EQ(read->Rows, 1000u);
    EXPECT_EQ(read->RowsMark.Bytes, saved.RowsMark.Bytes);
    ASSERT_EQ(read->Start.Cells.size(), 1u);
    ExpectSameStats(read->Start.Cells[0], saved.Start.Cells[0]);

    // Going on: the games after the first thousand, the histograms carried
    // on from where they stood, and the same figures as the whole study.
    TGameHistograms histograms = *read->Histograms;
    TSweepCallbacks callbacks;
    callbacks.OnGame = [&histograms](const TGameResult& game) { histograms.Add(game); };
    const std::atomic<bool> never{false};
    // Starts from the 1000 games read back and plays the other 2000. The callback adds them to the
    // restored histograms, so a game skipped or played twice would show in the totals below.
    const TSweepOutcome resumed = RunSweep(Run.Config, never, callbacks, read->Start);
    TGameHistograms wholeHistograms;
    TStudyCallbacks wholeCallbacks;
    wholeCallbacks.OnGame = [&](const TGameResult& game) { wholeHistograms.Add(game); };
    const TStudyOutcome whole = RunStudy(Study(), never, wholeCallbacks);
    ASSERT_EQ(resumed.Cells.size(), 1u);
    EXPECT_EQ(resumed.Cells[0].Summary.Games, 3000u);
    EXPECT_EQ(resumed.ResumedFromGames, 1000u);
    EXPECT_TRUE(resumed.Cells[0].Summary.TotalSpins == Summarize(Study(), whole).TotalSpins);
    ExpectSameHistogram(histograms.FinalBalance, wholeHistograms.FinalBalance);
    ExpectSameHistogram(histograms.LowestBalance, wholeHistograms.LowestBalance);
    ExpectSameHistogram(histograms.WonSpins, wholeHistograms.WonSpins);
}

TEST_F(CheckpointTest, NoFileIsNoCheckpoint) {
    // A missing file gives an empty optional, while an empty file is refused, as the first cut in
    // the next test shows.
    EXPECT_FALSE(ReadCheckpoint(Path(), Run));
}

TEST_F(CheckpointTest, EveryCutAndEveryChangedByteIsRefused) {
    // Few games keep the file short: it is rewritten and read again twice for each of its bytes.
    SaveAfter(200);
    const std::string whole = ReadAll(Path());
    // Runs from the empty file to one byte short; the full size is left out because that file is
    // valid.
    for (size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(Path(), whole.substr(0, size));
        EXPECT_THROW(ReadCheckpoint(Path(), Run), TCheckpointRefused) << "cut to " << size;
    }
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // XOR with 0x20 flips one bit, so the byte always differs from the original: 0x61 becomes
        // 0x41, and 0x20 becomes 0.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        WriteBytes(Path(), changed);
        EXPECT_THROW(ReadCheckpoint(Path(), Run), TCheckpointRefused) << "byte " << at;
    }
}

TEST_F(CheckpointTest, TheRowsMustHoldWhatTheFiguresCountAndNoMore) {
    SaveAfter(200);
    const std::string rows = ReadAll(RowsPath());
    WriteBytes(RowsPath(), rows.substr(0, rows.size() - 1));
    ExpectRefused("cut short");
    std::string changed = rows;
    // The length stays the same, so only the check sum can tell this file from the good one.
    changed[rows.size() / 2] ^= 0x01;
    WriteBytes(RowsPath(), changed);
    ExpectRefused("check sum");
    std::filesystem::remove(RowsPath());
    ExpectRefused("No such file");
    // Rows written after the last save are cut off when the run goes on.
    WriteBytes(RowsPath(), rows + "200,won,1,2,3\n");
    // The extra row lies past the marked length, so the marked bytes still match, and a longer
    // file is taken where a shorter one was refused.
    EXPECT_TRUE(ReadCheckpoint(Path(), Run));
}

// Each change of the run names what differs.
TEST_F(CheckpointTest, ACheckpointOfAnotherRunNamesWhatDiffers) {
    SaveAfter(100);
    struct TChange {
        const char* Says;
        std::function<void(TCheckpointRun&)> Apply;
    };
    // Each entry changes one thing against the saved run, and its text must appear in the refusal.
    const TChange changes[] = {
        {"games", [](TCheckpointRun& r) { r.Config.Study.Games = 3001; }},
        {"max_spins", [](TCheckpointRun& r) { r.Config.Study.MaxSpins = 10; }},
        {"seed", [](TCheckpointRun& r) { r.Config.Study.Seed = 1; }},
        {"method", [](TCheckpointRun& r) { r.Config.Study.Method = TMethod::Manual; }},
        {"settings.stake_cap",
         [](TCheckpointRun& r) {
             r.Config.Grid = TSweepGrid(
                 [] {
                     TRunSettings s;
                     s.StakeCap = 8;
                     return s;
                 }(),
                 {});
         }},
        {"shard",
         [](TCheckpointRun& r) {
             r.Config.Shard = TShard{0, 2, ShardGames(0, 2, 3000)};
         }},
        {"outputs.html", [](TCheckpointRun& r) { r.Html = "page.html"; }},
        {"keeps.rows", [](TCheckpointRun& r) { r.Rows = TCheckpointRows::Partial; }},
    };
    const TCheckpointRun saved = Run;
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.Says);
        // Starting again from the saved run keeps the changes from piling up, so each refusal is
        // due to its own entry alone.
        Run = saved;
        change.Apply(Run);
        ExpectRefused(change.Says);
    }
    // A run given no seed takes the one the checkpoint kept.
    Run = saved;
    // With SeedGiven false, the 99 set below doesn't count as a difference, whereas the changed
    // seed in the table was refused. The state read back carries the stored 4242.
    Run.SeedGiven = false;
    Run.Config.Study.Seed = 99;
    const std::optional<TCheckpointState> read = ReadCheckpoint(Path(), Run);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Seed, 4242u);
}

} // namespace
} // namespace terzine
