#pragma once

// The result of one study game and the figures gathered over many games.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace terzine {

// Exact sums: a study of many long games overflows 64 bits.
__extension__ typedef __int128 TBigInt;

enum class TGameEnd : uint8_t { Won, Lost, WonAndLost, Unfinished };
constexpr int kGameEnds = 4;

const char* GameEndKey(TGameEnd end); // won, lost, won+lost, unfinished

struct TGameResult {
    uint64_t Index = 0;
    uint32_t Seed = 0;
    TGameEnd End = TGameEnd::Unfinished;
    int64_t Spins = 0;
    int64_t Balance = 0;
    int64_t MinBalance = 0;
    int64_t MaxBalance = 0;
    int64_t MaxStake = 0;
    int64_t Attacks = 0;
    // Stake times streets over the spins that were settled while attacked.
    int64_t Staked = 0;

    bool operator==(const TGameResult&) const = default;
};

// Counts of non-negative values in buckets of fixed size: exact below 2^17,
// above that each bucket spans less than 1/65536 of its values. Memory stays
// bounded (at most 49 ranges of 65536 counters, each allocated on first use)
// however many values are added, which is what lets a study of millions of
// games report percentiles.
class TValueHistogram {
public:
    static constexpr int kSubBucketBits = 16;
    static constexpr uint64_t kSubBuckets = uint64_t{1} << kSubBucketBits;

    void Add(uint64_t value);
    uint64_t Count() const { return Total; }
    // The lowest value of the bucket holding the value of 1-based ascending
    // rank `rank` (1..Count()).
    uint64_t ValueAtRank(uint64_t rank) const;

private:
    std::vector<std::vector<uint64_t>> Ranges;
    uint64_t Total = 0;
};

// Nearest rank: the smallest value with at least `fraction` of all values at
// or below it. Nothing for an empty histogram.
std::optional<uint64_t> Percentile(const TValueHistogram& histogram, double fraction);
// The same for the lowest values first, over values stored as their negation.
std::optional<int64_t> PercentileOfNegated(const TValueHistogram& negated, double fraction);

// Spin counts of the games that ended one way.
struct TSpinFigures {
    uint64_t Games = 0;
    TBigInt SpinSum = 0;
    TValueHistogram Spins;
};

// Means and sums of centred products of the per-game loss x = -balance and
// amount staked y, for the standard error of the cost sum(x) / sum(y).
// Updated one game at a time (Welford): the raw sums of squares would cancel
// each other almost entirely when the ratio is nearly the same in every game.
struct TLossMoments {
    uint64_t Count = 0;
    long double MeanLoss = 0, MeanStaked = 0;
    long double LossLoss = 0, LossStaked = 0, StakedStaked = 0;

    void Add(int64_t loss, int64_t staked);
};

// Everything the report needs, added game by game in game order, so that
// even the floating sums come out the same for every thread count.
struct TStudyStats {
    uint64_t Games = 0;
    std::array<uint64_t, kGameEnds> EndCounts{};
    TSpinFigures WonSpins, LostSpins;
    TBigInt TotalSpins = 0;
    TBigInt BalanceSum = 0;
    TBigInt MinBalanceSum = 0;
    TValueHistogram MinBalanceDepth; // -MinBalance
    int64_t WorstBalance = 0;
    TBigInt MaxStakeSum = 0;
    int64_t HighestStake = 0;
    TBigInt AttackSum = 0;
    TBigInt StakedSum = 0;
    TLossMoments Moments;

    void Add(const TGameResult& game);
    uint64_t Count(TGameEnd end) const { return EndCounts[static_cast<int>(end)]; }
};

} // namespace terzine
