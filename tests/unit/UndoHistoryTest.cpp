// Undo by replay: after any mix of drawn, file and keypad spins, settings
// changes, re-seeding, new games and imports, played through the session,
// undoing gives back the game each spin found, bit for bit, as a full
// snapshot before every spin would.
#include "TestSupport.h"

#include "input/BalanceSeries.h"
#include "input/SpinHistory.h"
#include "input/UndoHistory.h"
#include "session/Session.h"

#include <random>
#include <vector>

namespace terzine {
namespace {

class TMixedGame {
public:
    explicit TMixedGame(size_t checkpointSpins) : Session(Host, Folder.Path("MorlanVestri.ini"), checkpointSpins) {
        // Silent, so that the re-seeding is the steps' own and a game plays
        // the same at every run.
        Session.SetReplaying(true);
        Session.SetSeed(99);
        Session.ChangeSetting(&TGame::StopWin, 50);
        Session.ChangeSetting(&TGame::StopLoss, 1000);
        Session.ChangeSetting(&TGame::BaseStake, 1);
        Session.ChangeSetting(&TGame::StakeCap, 64);
        Session.ChangeSetting(&TGame::RiskLevel, 7);
        Session.NewGame();
    }

    const TGame& Game() const { return Session.Game(); }

    // A drawn kind is an automatic spin: from the spin file while one is
    // read, else from the generator.
    void Spin(TSpinKind kind, int32_t number) {
        const TGameSnapshot before = TGameSnapshot::Take(Game());
        const size_t listed = Session.Spins().NumberCount();
        if (kind == TSpinKind::Manual) Session.ManualSpin(number);
        else Session.AutoSpin();
        if (Session.Spins().NumberCount() > listed) Before.push_back(before);
    }

    // Undoes the newest spin and checks the game against its snapshot.
    void UndoAndCheck() {
        const TPlaySettings settings = TPlaySettings::Of(Game());
        const uint32_t seed = Session.Generator().GetSeed();
        ASSERT_TRUE(Session.UndoSpin());
        ASSERT_TRUE(TGameSnapshot::Take(Game()) == Before.back()) << "undo at line " << Before.size();
        Before.pop_back();
        EXPECT_EQ(TPlaySettings::Of(Game()), settings) << "undo rewound the settings";
        EXPECT_EQ(Session.Generator().GetSeed(), seed) << "undo rewound the generator";
    }

    // An import of a spin file with a line that holds no spin.
    void Import(std::mt19937& random) {
        std::string text;
        for (int line = 0; line < 40; ++line) text += std::to_string(random() % 38) + "\r\n";
        const std::string path = Folder.Path("spins.txt");
        test::WriteBytes(path, text);
        ASSERT_EQ(Session.Import(path), TSession::TImport::Opened);
        Before.clear();
    }

    void NewGame() {
        Session.NewGame();
        Before.clear();
    }

    // One random step: mostly spins, sometimes a change between spins.
    void RandomStep(std::mt19937& random) {
        switch (random() % 40) {
        case 0: Session.ChangeSetting(&TGame::BaseStake, static_cast<int32_t>(random() % 5)); break;
        case 1: Session.ChangeSetting(&TGame::StakeCap, static_cast<int32_t>(random() % 100)); break;
        case 2: Session.ChangeSetting(&TGame::RiskLevel, static_cast<int32_t>(random() % 10) + 1); break;
        case 3: // the end of a game re-seeds
        case 4: Session.SetSeed(static_cast<uint32_t>(random())); break;
        case 5: if (random() % 8 == 0) Import(random); break;
        case 6: if (random() % 4 == 0) NewGame(); break;
        default: Spin(static_cast<TSpinKind>(random() % 3), static_cast<int32_t>(random() % 37));
        }
    }

    test::TTempDir Folder;
    test::TRecordingHost Host;
    TSession Session;
    std::vector<TGameSnapshot> Before;
};

TEST(UndoHistoryTest, UndoAfterMixedPlayGivesEveryEarlierGame) {
    for (size_t checkpointSpins : {size_t{1}, size_t{5}, size_t{64}}) {
        SCOPED_TRACE(checkpointSpins);
        std::mt19937 random(static_cast<unsigned>(checkpointSpins));
        TMixedGame g(checkpointSpins);
        for (int round = 0; round < 30; ++round) {
            for (int step = 0; step < 150; ++step) g.RandomStep(random);
            // Undo part of the way, then play on from there.
            const size_t undos = random() % (g.Before.size() + 1);
            for (size_t i = 0; i < undos; ++i) ASSERT_NO_FATAL_FAILURE(g.UndoAndCheck());
        }
        while (!g.Before.empty()) ASSERT_NO_FATAL_FAILURE(g.UndoAndCheck());
        EXPECT_FALSE(g.Session.UndoSpin());
    }
}

TEST(UndoHistoryTest, LongGameWithDefaultCheckpointsUndoesAcrossThem) {
    std::mt19937 random(3);
    TMixedGame g(TUndoHistory::kCheckpointSpins);
    for (int i = 0; i < 3 * static_cast<int>(TUndoHistory::kCheckpointSpins) + 100; ++i)
        g.Spin(static_cast<TSpinKind>(random() % 3), static_cast<int32_t>(random() % 37));
    // Across the newest checkpoint and a little beyond.
    for (int i = 0; i < 150; ++i) ASSERT_NO_FATAL_FAILURE(g.UndoAndCheck());
    const size_t listsAndSeries = g.Session.Spins().MemoryBytes() + g.Session.Series().MemoryBytes();
    EXPECT_LT(g.Session.HistoryMemoryBytes() - listsAndSeries, 16 * sizeof(TGameSnapshot) + 4096);
}

TEST(UndoHistoryTest, EmptyHistoryHasNothingToUndo) {
    TMixedGame g(TUndoHistory::kCheckpointSpins);
    EXPECT_FALSE(g.Session.UndoSpin());
    g.Spin(TSpinKind::Manual, 5);
    g.NewGame();
    EXPECT_FALSE(g.Session.UndoSpin());
    EXPECT_EQ(g.Session.Spins().StreetCount(), 1u) << "the street list outlives a cleared number list";
}

TEST(SpinHistoryTest, ListsShareOneByteASpin) {
    TSpinHistory h;
    h.ListSpin(36, TSpinKind::Manual);
    h.ListSpin(0, TSpinKind::Drawn);
    h.ClearNumbers();
    h.ListSpin(13, TSpinKind::FromFile);
    EXPECT_EQ(h.NumberCount(), 1u);
    EXPECT_EQ(h.StreetCount(), 3u);
    EXPECT_EQ(h.NumberAtRow(0), 13);
    EXPECT_EQ(h.KindInOrder(0), TSpinKind::FromFile);
    const int32_t streets[] = {h.StreetAtRow(0), h.StreetAtRow(1), h.StreetAtRow(2)};
    EXPECT_EQ(streets[0], 5);
    EXPECT_EQ(streets[1], 0);
    EXPECT_EQ(streets[2], 12);
    h.RemoveNewest();
    EXPECT_EQ(h.NumberCount(), 0u);
    EXPECT_EQ(h.StreetCount(), 2u);
}

TEST(BalanceSeriesTest, EnvelopeOfAnyRangeMatchesThePoints) {
    TBalanceSeries series;
    series.Restart(10);
    std::mt19937 random(5);
    std::vector<std::pair<int64_t, int64_t>> points;
    for (int i = 0; i < 1000; ++i) {
        points.emplace_back(static_cast<int64_t>(random() % 2001) - 1000, random() % 3 ? 0 : random() % 500);
        series.Push(points.back().first, points.back().second);
        if (random() % 7 == 0) {
            series.PopBack();
            points.pop_back();
        }
    }
    series.Push(0, int64_t{1} << 40);
    points.emplace_back(0, UINT32_MAX); // a huge stake is drawn at the top
    ASSERT_EQ(series.size(), points.size());
    EXPECT_EQ(series.FirstSpin(), 11);
    for (int trial = 0; trial < 2000; ++trial) {
        const size_t from = random() % points.size();
        const size_t to = from + 1 + random() % (points.size() - from);
        int64_t low = INT64_MAX, high = INT64_MIN, stake = 0;
        for (size_t i = from; i < to; ++i) {
            low = std::min(low, points[i].first);
            high = std::max(high, points[i].first);
            stake = std::max(stake, points[i].second);
        }
        const auto envelope = series.Envelope(from, to);
        ASSERT_EQ(envelope.MinBalance, low) << from << ".." << to;
        ASSERT_EQ(envelope.MaxBalance, high) << from << ".." << to;
        ASSERT_EQ(int64_t{envelope.MaxStake}, stake) << from << ".." << to;
    }
}

} // namespace
} // namespace terzine
