#pragma once

// The result of one study game and the figures gathered over many games.

#include "core/GameEnd.h"
#include "study/WideInt.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace terzine {

// Exact sums (TBigInt): a study of many long games overflows 64 bits.

struct TGameResult {
    // The game's number in the whole study, which with the study's seed
    // names its stream.
    uint64_t Index = 0;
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
// bounded (at most 49 ranges of 65536 counters, allocated 256 at a time on
// first use) however many values are added, which is what lets a study of millions of
// games report percentiles. The buckets never move, so two histograms merge
// exactly by adding their counts.
class TValueHistogram {
  public:
    static constexpr int kSubBucketBits = 16;
    static constexpr uint64_t kSubBuckets = uint64_t{1} << kSubBucketBits;
    static constexpr uint64_t kBuckets = 49 * kSubBuckets;

    void Add(uint64_t value);
    void Merge(const TValueHistogram& other);
    uint64_t Count() const { return Total; }
    // The non-empty buckets in ascending order, numbered 0 .. kBuckets-1,
    // as visit(bucket, count): what a saved histogram needs.
    template <typename TVisit> void ForEachBucket(TVisit visit) const {
        for (size_t range = 0; range < Ranges.size(); ++range)
            for (size_t block = 0; block < Ranges[range].size(); ++block) {
                const std::vector<uint64_t>& counts = Ranges[range][block];
                for (size_t i = 0; i < counts.size(); ++i)
                    if (counts[i]) visit(range * kSubBuckets + block * kBlockSize + i, counts[i]);
            }
    }
    // Adds `count` values to a bucket numbered as ForEachBucket numbers them;
    // false, changing nothing, for a bucket out of range or a total that would
    // overflow.
    bool AddToBucket(uint64_t bucket, uint64_t count);
    // The lowest value of the bucket holding the value of 1-based ascending
    // rank `rank` (1..Count()).
    uint64_t ValueAtRank(uint64_t rank) const;

  private:
    // Counters come in blocks allocated on first use: a study's values
    // crowd into few blocks, and a sweep holds one histogram per cell.
    static constexpr uint64_t kBlockSize = 256;
    uint64_t& Counter(size_t range, uint64_t sub);

    // Ranges[range][block][i] counts bucket range * kSubBuckets + block * kBlockSize + i.
    std::vector<std::vector<std::vector<uint64_t>>> Ranges;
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

// Exact sums of the squares and products of the per-game balance b and amount
// staked y, for the spread of the cost and of the mean result. Kept as
// integers, so that they merge exactly and the report can centre them
// exactly (n * sum(b^2) - sum(b)^2 and the like) before anything is rounded:
// centred in floating point they would cancel almost entirely when every game
// has nearly the same ratio.
struct TLossMoments {
    TWideInt BalanceSquares; // sum(b^2)
    TWideInt BalanceStaked;  // sum(b * y)
    TWideInt StakedSquares;  // sum(y^2)

    void Add(int64_t balance, int64_t staked);
    void Merge(const TLossMoments& other);
    bool operator==(const TLossMoments&) const = default;
};

// Everything the report needs, as exact integers and counts: the same for
// every thread count and whatever the order games are added or merged in.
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
    // Adds the games of `other`, as if they had been added one by one.
    void Merge(const TStudyStats& other);
    uint64_t Count(TGameEnd end) const { return EndCounts[static_cast<int>(end)]; }
};

} // namespace terzine
