/*
 * Gathers game results into exact sums, extremes and bucketed counts, from which percentiles are
 * read later. TStudyStats::Add takes one game and Merge takes the figures of another group, with
 * equal totals whichever way the games were split. Values reach a histogram through BucketOf,
 * which picks a counter, and come back through LowestValueOf as the lower edge of their bucket.
 * Lowest balances are stored as depths below zero, so their percentiles are ranked from the other
 * end.
 */
#include "study/StudyStats.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace terzine {

namespace {

// Range 0 holds 0 .. 2^16-1; range r >= 1 holds the values of bit width
// 16 + r in buckets 2^(r-1) wide.
struct TBucket {
    size_t Range;
    uint64_t Sub;
};

// Keeps the top 17 bits of a larger value. 131075 has width 18, so shift is 1, the range is 2 and
// Sub is 65537 - 65536 = 1; LowestValueOf turns that back into 65537 << 1 = 131074. A width of 64
// gives range 48, the last of the 49.
TBucket BucketOf(uint64_t value) {
    const int width = std::bit_width(value);
    if (width <= TValueHistogram::kSubBucketBits) return {0, value};
    const int shift = width - TValueHistogram::kSubBucketBits - 1;
    return {static_cast<size_t>(shift + 1), (value >> shift) - TValueHistogram::kSubBuckets};
}

uint64_t LowestValueOf(size_t range, uint64_t sub) {
    if (range == 0) return sub;
    return (TValueHistogram::kSubBuckets + sub) << (range - 1);
}

// For 10 values and a fraction of 0.95 the rank is ceil(9.5) = 10. The clamp keeps the rank within
// 1..count when the fraction is 0 or the double rounds up; callers rule out a count of zero first.
uint64_t NearestRank(uint64_t count, double fraction) {
    const auto rank = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(count)));
    return rank < 1 ? 1 : (rank > count ? count : rank);
}

} // namespace

// Allocates just the block that is asked for. Lower ranges and other blocks stay empty vectors,
// which ForEachBucket passes over.
uint64_t& TValueHistogram::Counter(size_t range, uint64_t sub) {
    if (Ranges.size() <= range) Ranges.resize(range + 1);
    std::vector<std::vector<uint64_t>>& blocks = Ranges[range];
    if (blocks.empty()) blocks.resize(kSubBuckets / kBlockSize);
    std::vector<uint64_t>& counts = blocks[sub / kBlockSize];
    if (counts.empty()) counts.assign(kBlockSize, 0);
    return counts[sub % kBlockSize];
}

void TValueHistogram::Add(uint64_t value) {
    const TBucket bucket = BucketOf(value);
    ++Counter(bucket.Range, bucket.Sub);
    ++Total;
}

void TValueHistogram::Merge(const TValueHistogram& other) {
    other.ForEachBucket([this](uint64_t bucket, uint64_t count) {
        Counter(bucket / kSubBuckets, bucket % kSubBuckets) += count;
    });
    Total += other.Total;
}

bool TValueHistogram::AddToBucket(uint64_t bucket, uint64_t count) {
    uint64_t total = 0;
    // Both checks come before Counter, so a refused bucket allocates nothing either.
    if (bucket >= kBuckets || __builtin_add_overflow(Total, count, &total)) return false;
    Counter(bucket / kSubBuckets, bucket % kSubBuckets) += count;
    Total = total;
    return true;
}

uint64_t TValueHistogram::ValueAtRank(uint64_t rank) const {
    uint64_t seen = 0;
    std::optional<uint64_t> value;
    // The visit cannot be cut short, so the first bucket to reach the rank sets the value and
    // later ones return at once. A rank above Total yields 0.
    ForEachBucket([&](uint64_t bucket, uint64_t count) {
        if (value) return;
        seen += count;
        if (seen >= rank) value = LowestValueOf(bucket / kSubBuckets, bucket % kSubBuckets);
    });
    return value.value_or(0);
}

std::optional<uint64_t> Percentile(const TValueHistogram& histogram, double fraction) {
    if (histogram.Count() == 0) return std::nullopt;
    return histogram.ValueAtRank(NearestRank(histogram.Count(), fraction));
}

// With 100 games and a fraction of 0.05 the nearest rank is 5, so the depth of ascending rank 100
// + 1 - 5 = 96 is taken, the fifth deepest. Where a bucket spans several depths, its lowest depth
// gives the balance closest to zero.
std::optional<int64_t> PercentileOfNegated(const TValueHistogram& negated, double fraction) {
    const uint64_t count = negated.Count();
    if (count == 0) return std::nullopt;
    // The rank-th lowest value is the rank-th highest negation.
    const uint64_t rank = count + 1 - NearestRank(count, fraction);
    // Negated in unsigned arithmetic: the deepest balance, -2^63, has no
    // positive counterpart in int64_t.
    return static_cast<int64_t>(uint64_t{0} - negated.ValueAtRank(rank));
}

namespace {

void AddSpins(TSpinFigures& figures, int64_t spins) {
    ++figures.Games;
    figures.SpinSum += spins;
    figures.Spins.Add(static_cast<uint64_t>(spins));
}

// A game that never fell below zero has depth 0. The unsigned subtraction also handles -2^63,
// giving 2^63.
uint64_t DepthOf(int64_t minBalance) {
    return minBalance >= 0 ? 0 : uint64_t{0} - static_cast<uint64_t>(minBalance);
}

} // namespace

void TStudyStats::Add(const TGameResult& game) {
    ++Games;
    ++EndCounts[static_cast<int>(game.End)];
    if (game.End == TGameEnd::Won) AddSpins(WonSpins, game.Spins);
    if (game.End == TGameEnd::Lost) AddSpins(LostSpins, game.Spins);
    TotalSpins += game.Spins;
    BalanceSum += game.Balance;
    MinBalanceSum += game.MinBalance;
    MinBalanceDepth.Add(DepthOf(game.MinBalance));
    // Games is already raised, so 1 marks the first game, whose value must replace the initial
    // zero rather than compete with it.
    if (Games == 1 || game.MinBalance < WorstBalance) WorstBalance = game.MinBalance;
    MaxStakeSum += game.MaxStake;
    if (Games == 1 || game.MaxStake > HighestStake) HighestStake = game.MaxStake;
    AttackSum += game.Attacks;
    StakedSum += game.Staked;
    Moments.Add(game.Balance, game.Staked);
}

void TStudyStats::Merge(const TStudyStats& other) {
    // The zero extremes of an empty group are no game's result and must not enter the comparison.
    if (other.Games == 0) return;
    // The extremes come before Games is raised, because the test for zero asks whether this side
    // was empty until now.
    WorstBalance = Games == 0 ? other.WorstBalance : std::min(WorstBalance, other.WorstBalance);
    HighestStake = Games == 0 ? other.HighestStake : std::max(HighestStake, other.HighestStake);
    Games += other.Games;
    for (int end = 0; end < kGameEnds; ++end)
        EndCounts[end] += other.EndCounts[end];
    for (auto [ours, theirs] :
         {std::pair{&WonSpins, &other.WonSpins}, std::pair{&LostSpins, &other.LostSpins}}) {
        ours->Games += theirs->Games;
        ours->SpinSum += theirs->SpinSum;
        ours->Spins.Merge(theirs->Spins);
    }
    TotalSpins += other.TotalSpins;
    BalanceSum += other.BalanceSum;
    MinBalanceSum += other.MinBalanceSum;
    MinBalanceDepth.Merge(other.MinBalanceDepth);
    MaxStakeSum += other.MaxStakeSum;
    AttackSum += other.AttackSum;
    StakedSum += other.StakedSum;
    Moments.Merge(other.Moments);
}

// One factor is widened before each multiplication, since a product taken in int64_t could
// overflow.
void TLossMoments::Add(int64_t balance, int64_t staked) {
    // Each product of two 64-bit values fits 127 bits.
    BalanceSquares += TBigInt{balance} * balance;
    BalanceStaked += TBigInt{balance} * staked;
    StakedSquares += TBigInt{staked} * staked;
}

void TLossMoments::Merge(const TLossMoments& other) {
    BalanceSquares += other.BalanceSquares;
    BalanceStaked += other.BalanceStaked;
    StakedSquares += other.StakedSquares;
}

} // namespace terzine
