// Journals written by earlier versions (tests/session/journals, see the
// README there) restore to the very game they held. A change made to both
// the writer and the reader passes every other journal test, but would make
// the games users kept aside unreadable: these files never change.
#include "session/JournalFiles.h"
#include "session/SessionJournal.h"

#include "tests/unit/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace terzine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

const std::string kFixtures = TERZINE_JOURNAL_FIXTURES;

struct TFigures {
    int64_t Spins, Balance, MaxBalance, MinBalance, Stake, MaxStake, Attacks;
    bool operator==(const TFigures&) const = default;
};

void PrintTo(const TFigures& f, std::ostream* os) {
    *os << "{" << f.Spins << ", " << f.Balance << ", " << f.MaxBalance << ", " << f.MinBalance
        << ", " << f.Stake << ", " << f.MaxStake << ", " << f.Attacks << "}";
}

TFigures FiguresOf(const TGame& g) {
    return {g.SpinCount, g.Balance,      g.MaxBalance, g.MinBalance,
            g.Stake,     g.MaxStakeSeen, g.AttackCount};
}

std::vector<int32_t> ListOf(const TSession& session) {
    std::vector<int32_t> list;
    for (size_t i = 0; i < session.Spins().NumberCount(); ++i)
        list.push_back(session.Spins().NumberInOrder(i));
    return list;
}

// The game a fixture holds, as it stood when its journal was written: the
// figures are those the game showed then. The manual game's agree with
// terzine-sim --method manual over the same spins and settings.
struct TKeptGame {
    const char* File;
    std::vector<int32_t> List;
    TRunSettings Settings;     // stop win, stop loss, base stake, stake cap, risk
    TFigures Figures;          // spins, balance, highest, lowest, stake, top stake, attacks
    const char* PlayedStreets; // for the next spin
    uint32_t Seed;
    bool ReadingSpinFile;
    int32_t NextSpin;  // what the next automatic spin lists
    size_t WholeBytes; // the whole entries, header included
    bool Damaged = false;
};

const TKeptGame kKeptGames[] = {
    {"manual.journal",
     {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 2, 31, 0, 35, 5},
     {500, 400, 2, 48, 6},
     {15, -90, 0, -90, 1, 3, 7},
     "1 2 4 7 8 9 10 11 12",
     12345u,
     false,
     14,
     80},
    {"drawn.journal",
     {18, 21, 18, 6,  8,  16, 6,  4,  28, 17, 3,  31, 15, 1,  16, 30, 15,
      7,  34, 1,  33, 25, 25, 5,  28, 2,  15, 31, 27, 4,  14, 15, 26, 11,
      27, 23, 27, 15, 17, 30, 35, 33, 4,  7,  8,  32, 2,  3,  27, 5},
     {500, 400, 2, 48, 9},
     {50, 48, 78, 0, 2, 2, 24},
     "",
     3567345492u,
     false,
     35,
     192},
    {"undo.journal",
     {3, 6, 9, 12, 15, 18, 21, 24, 27, 36, 1},
     {500, 400, 2, 48, 6},
     {11, -27, 0, -27, 1, 2, 3},
     "1 3 4 5 6 7 8 9 12",
     99u,
     false,
     3,
     80},
    {"settings.journal",
     {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 0, 35, 1},
     {600, 300, 3, 40, 8},
     {14, -99, 0, -99, 1, 3, 6},
     "1 3 6 7 8 9 10 11 12",
     5u,
     false,
     5,
     117},
    {"new-game.journal",
     {10, 20, 30},
     {500, 400, 2, 48, 4},
     {3, 0, 0, 0, 2, 0, 0},
     "",
     4000000000u,
     false,
     5,
     95},
    {"spin-file.journal",
     {5, 17, 0, 22},
     {500, 400, 2, 48, 6},
     {5, 0, 0, 0, 2, 2, 0},
     "",
     1158784064u,
     true,
     36,
     70},
    {"spin-file-closed.journal",
     {5, 17, 4, 33},
     {500, 400, 2, 48, 6},
     {4, 0, 0, 0, 2, 2, 0},
     "",
     810119004u,
     false,
     6,
     67},
    // Cut 3 bytes before the end of its newest entry, a change of the risk
    // level to 9: the game before it comes back.
    {"damaged.journal",
     {1, 4, 7, 10, 13},
     {500, 400, 2, 48, 6},
     {5, 0, 0, 0, 2, 0, 0},
     "",
     12345u,
     false,
     14,
     50,
     true},
};

// The spin files' paths are relative: they are found beside the fixtures.
class TWorkingFolder {
  public:
    explicit TWorkingFolder(const std::string& folder) : Saved(fs::current_path()) {
        fs::current_path(folder);
    }
    ~TWorkingFolder() { fs::current_path(Saved); }

  private:
    fs::path Saved;
};

// A program just started, as the window starts it, before it restores.
struct TStartedProgram {
    TTempDir Folder;
    test::TRecordingHost Host;
    TSession Session{Host, Folder.Path("MorlanVestri.ini")};
    TStartedProgram() {
        Session.Start([] {});
    }
};

void ExpectTheKeptGame(const TKeptGame& c, TStartedProgram& program,
                       const TJournalReading& reading) {
    TSession& session = program.Session;
    const TRestoreOutcome outcome = RestoreSession(session, reading);
    EXPECT_EQ(outcome.Damaged, c.Damaged);
    EXPECT_FALSE(outcome.SpinFileLost);
    EXPECT_EQ(outcome.Spins, c.List.size());
    EXPECT_EQ(ListOf(session), c.List);
    EXPECT_EQ(TRunSettings::From(session.Game()), c.Settings);
    EXPECT_EQ(FiguresOf(session.Game()), c.Figures);
    EXPECT_EQ(test::PlayedStreets(session.Game()), c.PlayedStreets);
    EXPECT_EQ(session.Generator().GetSeed(), c.Seed);
    EXPECT_EQ(session.IsReadingSpinFile(), c.ReadingSpinFile);
    EXPECT_TRUE(program.Host.Alerts.empty() && program.Host.Messages.empty());

    // The game goes on in a new journal holding its whole entries, the
    // damaged tail left out.
    TSessionJournal continued(session, program.Folder.Path("state"), &outcome.Kept);
    EXPECT_EQ(ReadBytes(continued.Path()),
              ReadBytes(kFixtures + "/" + c.File).substr(0, c.WholeBytes));
    session.AutoSpin();
    ASSERT_EQ(session.Spins().NumberCount(), c.List.size() + 1);
    EXPECT_EQ(session.Spins().NumberInOrder(c.List.size()), c.NextSpin);
    continued.Finish();
}

// A game kept aside is restored from its file (terzine --restore FILE).
TEST(JournalFixturesTest, KeptGameRestoresAsItWasPlayed) {
    const TWorkingFolder beside(kFixtures);
    for (const TKeptGame& c : kKeptGames) {
        SCOPED_TRACE(c.File);
        TStartedProgram program;
        ExpectTheKeptGame(c, program, ReadJournalFile(kFixtures + "/" + c.File));
    }
}

// An interrupted game is found in the journal folder at the next start.
TEST(JournalFixturesTest, InterruptedGameRestoresAsItWasPlayed) {
    const TWorkingFolder beside(kFixtures);
    for (const TKeptGame& c : kKeptGames) {
        SCOPED_TRACE(c.File);
        TStartedProgram program;
        const std::string folder = program.Folder.Path("journals");
        fs::create_directory(folder);
        WriteBytes(folder + "/game-1-0123456789abcdef.journal",
                   ReadBytes(kFixtures + "/" + c.File));
        std::vector<TLockedJournal> interrupted = FindInterruptedJournals(folder);
        ASSERT_EQ(interrupted.size(), 1u);
        ExpectTheKeptGame(c, program, ReadJournal(interrupted.front()));
    }
}

// The spin file being read is gone: the game still comes back, and goes on
// with the generator.
TEST(JournalFixturesTest, GameWhoseSpinFileIsGoneRestoresWithoutIt) {
    TTempDir elsewhere;
    const TWorkingFolder noSpinFile(elsewhere.Path(""));
    TStartedProgram program;
    const TRestoreOutcome outcome =
        RestoreSession(program.Session, ReadJournalFile(kFixtures + "/spin-file.journal"));
    EXPECT_TRUE(outcome.SpinFileLost);
    EXPECT_FALSE(outcome.Damaged);
    EXPECT_EQ(ListOf(program.Session), (std::vector<int32_t>{5, 17, 0, 22}));
    EXPECT_FALSE(program.Session.IsReadingSpinFile());
}

} // namespace
} // namespace terzine
