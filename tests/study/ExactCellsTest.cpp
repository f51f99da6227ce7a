// The exact answers of many cells solved together: each is the answer of its
// cell alone, the largest come first, and a stop gives up the rest.

#include "exact/ExactCells.h"
#include "exact/Exact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace terzine {
namespace {

// Small chains of different sizes, and the cells that need no solve.
std::vector<TExactCell> MixedCells() {
    // The tests name cells by their place in this list: 0, 1 and 2 have stop losses of 100, 400
    // and 200, cells 3, 4 and 5 need no chain, and 6 has other stakes and half the spins. Moving a
    // row means changing the indices expected below.
    return {
        {{30, 100, 1, 32, 4}, 3000, TMethod::Auto},
        {{30, 400, 1, 32, 4}, 3000, TMethod::Auto},
        {{30, 200, 1, 32, 7}, 3000, TMethod::Auto},
        {{30, 200, 1, 32, 4}, 3000, TMethod::Manual},
        {{50, 2000000000, 1, 64, 5}, 3000, TMethod::Auto}, // over the memory limit
        {{0, 10, 1, 4, 5}, 3000, TMethod::Auto},           // ends at the first spin
        {{20, 60, 2, 16, 9}, 1500, TMethod::Auto},
    };
}

TExactCellsConfig Pool(unsigned threads, std::optional<uint64_t> memory = std::nullopt,
                       const char* whyStopped = "interrupted") {
    TExactCellsConfig pool;
    pool.Threads = threads;
    pool.MemoryBytes = memory;
    pool.WhyStopped = whyStopped;
    return pool;
}

// Bit for bit: the doubles compared with ==.
void ExpectSameBeside(const TExactBeside& got, const TExactBeside& alone) {
    // The reason is compared first, as it is all there is to check when neither side has an
    // answer. The ASSERT below keeps a one-sided answer from being dereferenced; it leaves this
    // helper, not the calling test.
    EXPECT_EQ(got.WhyNone, alone.WhyNone);
    ASSERT_EQ(got.Answer.has_value(), alone.Answer.has_value());
    if (!got.Answer) return;
    const TExactAnswer &a = *got.Answer, &b = *alone.Answer;
    EXPECT_EQ(a.EndProbability, b.EndProbability);
    EXPECT_EQ(a.WonMeanSpins, b.WonMeanSpins);
    EXPECT_EQ(a.LostMeanSpins, b.LostMeanSpins);
    EXPECT_EQ(a.MeanBalance, b.MeanBalance);
    EXPECT_EQ(std::tie(a.BalanceP5, a.BalanceMedian, a.BalanceP95),
              std::tie(b.BalanceP5, b.BalanceMedian, b.BalanceP95));
    EXPECT_EQ(a.MeanStaked, b.MeanStaked);
    EXPECT_EQ(a.MeanAttacks, b.MeanAttacks);
    EXPECT_EQ(a.CostPercent, b.CostPercent);
    EXPECT_EQ(a.WaldResidual, b.WaldResidual);
    EXPECT_EQ(a.States, b.States);
}

TEST(ExactCellsTest, EachAnswerIsThatOfItsCellSolvedAlone) {
    const std::vector<TExactCell> cells = MixedCells();
    const std::atomic<bool> noStop{false};
    std::vector<TExactBeside> alone;
    // The reference is solved one cell after another through ExactBeside, with a flag that stays
    // down, so the pool's threads and order have no part in it.
    for (const TExactCell& cell : cells)
        alone.push_back(ExactBeside(cell.Settings, cell.MaxSpins, cell.Method, noStop));
    // Threads beyond the cells, and a memory budget that lets only one solve
    // run at a time, change nothing either.
    const struct {
        unsigned Threads;
        std::optional<uint64_t> Memory;
    } pools[] = {{1, std::nullopt}, {3, std::nullopt}, {16, std::nullopt}, {3, 0}};
    for (const auto& pool : pools) {
        SCOPED_TRACE(pool.Threads);
        std::mutex mutex;
        std::multiset<uint64_t> seen;
        const std::vector<TExactBeside> answers =
            SolveExactCells(cells, noStop, Pool(pool.Threads, pool.Memory),
                            [&](uint64_t cell, const TExactBeside& answer) {
                                // Several threads may hand over cells, so the lock covers the
                                // shared set. A multiset keeps repeats: a cell handed over twice
                                // would count 2 below, where a set would hide it.
                                std::lock_guard lock(mutex);
                                seen.insert(cell);
                                ExpectSameBeside(answer, alone[cell]);
                            });
        ASSERT_EQ(answers.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameBeside(answers[i], alone[i]);
            EXPECT_EQ(seen.count(i), 1u) << "each cell is handed over once";
        }
    }
    EXPECT_TRUE(SolveExactCells({}, noStop, Pool(2)).empty());
}

TEST(ExactCellsTest, TheLargestChainsAreSolvedFirst) {
    const std::vector<TExactCell> cells = MixedCells();
    std::vector<uint64_t> order;
    const std::atomic<bool> noStop{false};
    // One thread makes the order of the hand-overs the order of the solves, and lets the callback
    // append without a lock.
    SolveExactCells(cells, noStop, Pool(1),
                    [&order](uint64_t cell, const TExactBeside&) { order.push_back(cell); });
    EXPECT_EQ(order, ExactSolveOrder(cells));
    // Stop loss 400 before 200 before 100, then the cells with no chain to
    // solve (manual, too large, trivial), in cell order.
    const auto at = [&order](uint64_t cell) { return std::find(order.begin(), order.end(), cell); };
    EXPECT_LT(at(1), at(2));
    EXPECT_LT(at(2), at(0));
    EXPECT_EQ(std::vector<uint64_t>(order.end() - 3, order.end()),
              (std::vector<uint64_t>{3, 4, 5}));
    // Work is states times spins, not states alone: 1000 states over 3000 spins (3,000,000) go
    // before 1500 states over 1500 spins (2,250,000).
    const auto work = [&cells](uint64_t cell) {
        return ExactSize(cells[cell].Settings, cells[cell].MaxSpins).States *
               static_cast<double>(cells[cell].MaxSpins);
    };
    // The last three places hold the cells without a chain and are left out: with seven cells, i
    // runs from 1 to 3 and compares the four solved ones. Equal work passes in either order.
    for (size_t i = 1; i + 3 < order.size(); ++i)
        EXPECT_GE(work(order[i - 1]), work(order[i]));
}

TEST(ExactCellsTest, AStopGivesUpEveryCellLeft) {
    const std::vector<TExactCell> cells = MixedCells();
    std::atomic<bool> stop{false};
    std::vector<uint64_t> order;
    const std::vector<TExactBeside> answers = SolveExactCells(
        cells, stop, Pool(1, std::nullopt, "stopped"), [&](uint64_t cell, const TExactBeside&) {
            // Raising the flag from within the first hand-over makes the moment of the stop exact:
            // on one thread, one cell is done and six are left.
            order.push_back(cell);
            stop.store(true);
        });
    ASSERT_EQ(order.size(), cells.size()) << "the cells given up are handed over too";
    // `order` lists cells by hand-over while `answers` is indexed by cell, so each lookup goes
    // through `order`.
    EXPECT_TRUE(answers[order.front()].Answer);
    for (size_t i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_FALSE(answers[order[i]].Answer);
        // This holds for cells 3, 4 and 5 too: once stopped, even those that need no solve carry
        // the pool's reason.
        EXPECT_EQ(answers[order[i]].WhyNone, "stopped");
    }
}

TEST(ExactCellsTest, TheMachinesMemoryIsRead) {
    const std::optional<uint64_t> available = AvailableMemoryBytes();
    ASSERT_TRUE(available);
    EXPECT_GT(*available, 0u);
}

} // namespace
} // namespace terzine
