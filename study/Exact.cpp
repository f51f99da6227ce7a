#include "study/Exact.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

const char* const kManualHasNoExactAnswer =
    "the manual method remembers the last twelve streets, so its chain is far too large for an "
    "exact answer";

namespace {

constexpr double kHit = 27.0 / 37.0;
constexpr double kMiss = 10.0 / 37.0;
constexpr int kCycle = TGame::kCycleLength;
// Spins of a cycle after which the attack can be switched on: the last spin
// of a cycle clears its losses.
constexpr int kArmingSpins = kCycle - 1;
constexpr int64_t kHitGain = TGame::kPayoutMultiple - TGame::kStreetsToPlay;
constexpr int64_t kMissLoss = TGame::kStreetsToPlay;
// Every balance is a multiple of this: it starts at 0 and moves by 3 or 9
// times the stake.
constexpr int64_t kBalanceStep = 3;
static_assert(kHitGain % kBalanceStep == 0 && kMissLoss % kBalanceStep == 0);
// Three probability vectors and the frozen-state marks per state.
constexpr double kBytesPerState = 3 * sizeof(double) + 1;

// The living balances of a stake: First, First + 3, ... at index Offset on.
struct TRow {
    int64_t Stake = 0;
    int64_t First = 0;
    size_t Offset = 0;
    size_t Size = 0;
};

// Next[To + i] += Weight * Current[From + i] for i < Count.
// Hit: whether this is the state's hit band; Cost: stake times streets for a
// hit band, 0 for a miss band, so that each state's stake counts once.
struct TMove {
    size_t From = 0, To = 0, Count = 0;
    double Weight = 0;
    bool Hit = false;
    double Cost = 0;
};

// Final balances of games that end: Mass[i] is P(balance = First + 3i).
struct TWindow {
    int64_t First = 0;
    std::vector<double> Mass;
};

// How one step writes a block of the next vector. A cell's first write stores
// what it starts with (nothing, or the quiet share that joins the attacked
// states) plus its first move, so that the vector needs no pass of its own
// to be cleared; later moves add to it; cells no move reaches only start.
enum class TWriteKind : uint8_t { Add, First, StartOnly };

struct TWrite {
    size_t From = 0, To = 0, Count = 0;
    double Weight = 0;
    TWriteKind Kind = TWriteKind::Add;
};

// The same for states whose spin ends the game, into a window of final balances.
struct TEndMove {
    size_t From = 0, To = 0, Count = 0;
    size_t Window = 0;
    double Weight = 0;
    bool Hit = false;
    double Cost = 0;
    TGameEnd End = TGameEnd::Won;
};

// The kernels below use the same operations in the same order whichever
// vector width the processor offers, so the figures do not depend on it.
// Every product is rounded before it is added (the file is built without
// contraction into fused multiply-adds).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TERZINE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define TERZINE_WIDE_VECTORS
#endif
#define TERZINE_INLINE [[gnu::always_inline]] inline

// A block of the living states whose mass a spin needs.
struct TBlock {
    size_t From = 0, Count = 0;
};

// Four doubles that the processor adds side by side where it can.
using TLanes = double __attribute__((vector_size(4 * sizeof(double))));

// lanes += source[0..3]; by reference, as a vector this wide is passed
// differently with and without AVX.
TERZINE_INLINE void AddLanes(TLanes& lanes, const double* source) {
    TLanes loaded;
    __builtin_memcpy(&loaded, source, sizeof loaded);
    lanes += loaded;
}

// Adds the block's values from `from` on to four running sums, then returns
// their total: the sum of a block always takes these steps.
TERZINE_INLINE double FinishSum(TLanes& lanes, const double* block, size_t from, size_t count) {
    size_t i = from;
    for (; i + 4 <= count; i += 4)
        AddLanes(lanes, block + i);
    for (; i < count; ++i)
        lanes[0] += block[i];
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// sums[b] = the sum of block b of `source`. Four blocks of about the same
// length (taken in `byLength` order) are summed side by side: their
// additions are independent, so each hides the others' latency.
TERZINE_INLINE void SumBlocks(const std::vector<TBlock>& blocks,
                              const std::vector<size_t>& byLength, const double* source,
                              double* sums) {
    size_t k = 0;
    for (; k + 4 <= byLength.size(); k += 4) {
        const size_t b0 = byLength[k], b1 = byLength[k + 1], b2 = byLength[k + 2],
                     b3 = byLength[k + 3];
        const double* p0 = source + blocks[b0].From;
        const double* p1 = source + blocks[b1].From;
        const double* p2 = source + blocks[b2].From;
        const double* p3 = source + blocks[b3].From;
        const size_t common =
            std::min({blocks[b0].Count, blocks[b1].Count, blocks[b2].Count, blocks[b3].Count}) / 4 *
            4;
        TLanes s0{}, s1{}, s2{}, s3{};
        for (size_t i = 0; i < common; i += 4) {
            AddLanes(s0, p0 + i);
            AddLanes(s1, p1 + i);
            AddLanes(s2, p2 + i);
            AddLanes(s3, p3 + i);
        }
        sums[b0] = FinishSum(s0, p0, common, blocks[b0].Count);
        sums[b1] = FinishSum(s1, p1, common, blocks[b1].Count);
        sums[b2] = FinishSum(s2, p2, common, blocks[b2].Count);
        sums[b3] = FinishSum(s3, p3, common, blocks[b3].Count);
    }
    for (; k < byLength.size(); ++k) {
        TLanes lanes{};
        sums[byLength[k]] =
            FinishSum(lanes, source + blocks[byLength[k]].From, 0, blocks[byLength[k]].Count);
    }
}

// target[i] += weight * source[i] for i < count.
TERZINE_INLINE void AddScaled(const double* __restrict source, double* __restrict target,
                              size_t count, double weight) {
    for (size_t i = 0; i < count; ++i)
        target[i] += weight * source[i];
}

struct TRange {
    int64_t Low = 0, High = 0;
};

// The states of the chain: (balance, stake) pairs with the game still going.
// A stake other than the base one goes with a balance of at most 0, since a
// positive balance brings the base stake back. Stakes are a dense range, plus
// the base stake and the cap where they lie outside it.
class TLayout {
public:
    explicit TLayout(const TRunSettings& s) : Settings(s) {
        const int64_t stopWin = s.StopWin, stopLoss = s.StopLoss;
        LowestBalance = -kBalanceStep * ((stopLoss - 1) / kBalanceStep);
        HighestBalance = kBalanceStep * ((stopWin - 1) / kBalanceStep);
        Stakes = DenseStakes();
    }

    // Every stake but the base stake and the cap comes from raising a stake
    // by 2 while behind after a hit, or lowering it by 1 while behind after a
    // miss, and the game going on: that bounds it by the stop levels.
    TRange DenseStakes() const {
        const int64_t base = Settings.BaseStake, cap = Settings.StakeCap;
        const int64_t span = int64_t{Settings.StopLoss} + Settings.StopWin;
        const int64_t low = std::max(std::min({base, cap, int64_t{1}}), -span / kHitGain - 2);
        const int64_t raisedAtMost = int64_t{Settings.StopLoss} / kHitGain + 2;
        const int64_t loweredAtMost = span / kMissLoss + 2;
        const int64_t high = std::min(std::max(base, cap), std::max(raisedAtMost, loweredAtMost));
        return {low, high};
    }

    size_t NegativeCount() const { return static_cast<size_t>(-LowestBalance / kBalanceStep + 1); }
    size_t AllCount() const {
        return static_cast<size_t>((HighestBalance - LowestBalance) / kBalanceStep + 1);
    }
    bool InDense(int64_t stake) const { return stake >= Stakes.Low && stake <= Stakes.High; }

    std::vector<int64_t> ExtraStakes() const {
        std::vector<int64_t> extra;
        for (int64_t stake : {int64_t{Settings.BaseStake}, int64_t{Settings.StakeCap}})
            if (!InDense(stake) && std::find(extra.begin(), extra.end(), stake) == extra.end())
                extra.push_back(stake);
        return extra;
    }

    // The final balances of the dense stakes' games, and every living balance.
    TRange MainWindow() const {
        TRange window{LowestBalance, HighestBalance};
        if (Stakes.Low > Stakes.High) return window;
        for (int64_t stake : {Stakes.Low, Stakes.High}) {
            window.Low = std::min({window.Low, LowestBalance + kHitGain * stake,
                                   LowestBalance - kMissLoss * stake});
            window.High = std::max({window.High, HighestBalance + kHitGain * stake,
                                    HighestBalance - kMissLoss * stake});
        }
        return window;
    }

    // Refuses, before anything is allocated, a chain over the memory limit.
    void CheckFits() const {
        const long double dense =
            Stakes.Low > Stakes.High ? 0.0L : static_cast<long double>(Stakes.High - Stakes.Low) + 1;
        const long double rows = dense + static_cast<long double>(ExtraStakes().size());
        const long double states = (rows - 1) * NegativeCount() + AllCount();
        const TRange window = MainWindow();
        const long double windowValues = static_cast<long double>(window.High - window.Low) / kBalanceStep +
                                         4.0L * AllCount();
        const long double bytes = states * kBytesPerState + windowValues * sizeof(double);
        if (bytes <= static_cast<long double>(kExactMemoryLimit)) return;
        char text[200];
        std::snprintf(text, sizeof text,
                      "these settings make a chain of %.3Lg states, about %.3Lg GB, over the "
                      "limit of 1 GB",
                      states, bytes / static_cast<long double>(kExactMemoryLimit));
        throw TExactTooLarge(text);
    }

    const TRunSettings& Settings;
    int64_t LowestBalance = 0, HighestBalance = 0;
    TRange Stakes;
};

// The chain's states and how one attacked, settled spin moves them.
class TChain {
public:
    explicit TChain(const TRunSettings& settings) : Settings(settings), Layout(settings) {
        Layout.CheckFits();
        BuildRows();
        const TRange main = Layout.MainWindow();
        Windows.push_back({main.Low, std::vector<double>(WindowSize(main))});
        for (size_t row = 0; row < Rows.size(); ++row) {
            AddOutcome(row, kHitGain * Rows[row].Stake, kHit, true);
            AddOutcome(row, -kMissLoss * Rows[row].Stake, kMiss, false);
        }
        FindFrozenStates();
        PlanWrites();
    }

    size_t StateCount() const { return States; }
    size_t IndexOf(int64_t balance, int64_t stake) const {
        const TRow& row = Rows[*RowOf(stake)];
        return row.Offset + static_cast<size_t>((balance - row.First) / kBalanceStep);
    }

    const TRunSettings& Settings;
    TLayout Layout;
    std::vector<TRow> Rows;
    std::vector<TMove> Moves;
    std::vector<TWrite> Writes;
    std::vector<TEndMove> Ends;
    // The source blocks of the hit bands (each state has one, so they add up
    // to the living mass), then those of the ends.
    std::vector<TBlock> Summed;
    // What each hit band stakes, in the order of Summed.
    std::vector<double> HitCosts;
    // The indices of Summed from the longest block to the shortest.
    std::vector<size_t> SummedByLength;
    std::vector<TWindow> Windows;
    // States that a spin leaves where they are, hit or miss (a stake of 0):
    // once all the living mass is there, nothing changes any more.
    std::vector<std::pair<size_t, size_t>> Frozen;

private:
    static size_t WindowSize(TRange range) {
        return static_cast<size_t>((range.High - range.Low) / kBalanceStep + 1);
    }

    void AddRow(int64_t stake) {
        const bool base = stake == Settings.BaseStake;
        const TRow row{stake, Layout.LowestBalance, States,
                       base ? Layout.AllCount() : Layout.NegativeCount()};
        States += row.Size;
        Rows.push_back(row);
    }

    void BuildRows() {
        for (int64_t stake = Layout.Stakes.Low; stake <= Layout.Stakes.High; ++stake) AddRow(stake);
        for (int64_t stake : Layout.ExtraStakes()) {
            ExtraRows.emplace_back(stake, Rows.size());
            AddRow(stake);
        }
    }

    std::optional<size_t> RowOf(int64_t stake) const {
        if (Layout.InDense(stake)) return static_cast<size_t>(stake - Layout.Stakes.Low);
        for (const auto& [extra, row] : ExtraRows)
            if (extra == stake) return row;
        return std::nullopt;
    }

    // The stake after the spin, as the game sets it, for a new balance that
    // is below, at or above 0.
    int64_t StakeAfter(int64_t stake, bool hit, int64_t balance) const {
        if (balance > 0) return Settings.BaseStake;
        const bool behind = balance < 0;
        if (hit) return std::min<int64_t>(behind ? stake + 2 : stake, Settings.StakeCap);
        return behind && stake > 1 ? stake - 1 : stake;
    }

    // The row's states whose new balance First + delta + 3j falls in each
    // band move as a block: the new stake is the same across a band.
    void AddOutcome(size_t rowIndex, int64_t delta, double weight, bool hit) {
        const TRow row = Rows[rowIndex];
        const int64_t first = row.First + delta;
        const auto countUpTo = [&](int64_t limit) -> size_t {
            if (limit < first) return 0;
            return std::min(row.Size, static_cast<size_t>((limit - first) / kBalanceStep + 1));
        };
        const int64_t stopWin = Settings.StopWin, stopLoss = Settings.StopLoss;
        const size_t lostEnd = countUpTo(-stopLoss), behindEnd = countUpTo(-1), evenEnd = countUpTo(0),
                     aheadEnd = countUpTo(stopWin - 1);
        const size_t mainWindow = Layout.InDense(row.Stake) ? 0 : NewWindow(first, row.Size);
        AddEnd(row, first, 0, lostEnd, mainWindow, weight, hit, TGameEnd::Lost);
        for (const auto& [from, to] : {std::pair{lostEnd, behindEnd}, std::pair{behindEnd, evenEnd},
                                      std::pair{evenEnd, aheadEnd}}) {
            if (from >= to) continue;
            const int64_t balance = first + kBalanceStep * static_cast<int64_t>(from);
            AddMove(row, from, to, balance, StakeAfter(row.Stake, hit, balance), weight, hit);
        }
        AddEnd(row, first, aheadEnd, row.Size, mainWindow, weight, hit, TGameEnd::Won);
    }

    size_t NewWindow(int64_t first, size_t size) {
        Windows.push_back({first, std::vector<double>(size)});
        return Windows.size() - 1;
    }

    static double CostOf(const TRow& row, bool hit) {
        return hit ? static_cast<double>(row.Stake * kMissLoss) : 0.0;
    }

    void AddMove(const TRow& row, size_t from, size_t to, int64_t balance, int64_t stake, double weight,
                 bool hit) {
        const std::optional<size_t> target = RowOf(stake);
        const int64_t last = balance + kBalanceStep * static_cast<int64_t>(to - from - 1);
        if (!target || balance < Rows[*target].First ||
            last > Rows[*target].First + kBalanceStep * static_cast<int64_t>(Rows[*target].Size - 1))
            throw std::logic_error("exact: a spin leads out of the chain's states");
        Moves.push_back({row.Offset + from, IndexOf(balance, stake), to - from, weight, hit, CostOf(row, hit)});
    }

    void AddEnd(const TRow& row, int64_t first, size_t from, size_t to, size_t window, double weight,
                bool hit, TGameEnd end) {
        if (from >= to) return;
        const int64_t balance = first + kBalanceStep * static_cast<int64_t>(from);
        const auto at = static_cast<size_t>((balance - Windows[window].First) / kBalanceStep);
        Ends.push_back({row.Offset + from, at, to - from, window, weight, hit, CostOf(row, hit), end});
    }

    void FindFrozenStates() {
        std::vector<uint8_t> stays(States);
        for (const TMove& move : Moves)
            if (move.From == move.To)
                for (size_t i = 0; i < move.Count; ++i) ++stays[move.From + i];
        for (size_t i = 0; i < States; ++i) {
            if (stays[i] < 2) continue;
            if (!Frozen.empty() && Frozen.back().second == i) ++Frozen.back().second;
            else Frozen.emplace_back(i, i + 1);
        }
    }

    // The moves in their order, split where their cells switch between a first
    // write and a later one, then the cells no move reaches.
    void PlanWrites() {
        std::vector<bool> written(States);
        for (const TMove& move : Moves) {
            if (move.Hit) {
                Summed.push_back({move.From, move.Count});
                HitCosts.push_back(move.Cost);
            }
            for (size_t i = 0, end = 0; i < move.Count; i = end) {
                const bool first = !written[move.To + i];
                for (end = i; end < move.Count && written[move.To + end] != first; ++end)
                    written[move.To + end] = true;
                Writes.push_back({move.From + i, move.To + i, end - i, move.Weight,
                                  first ? TWriteKind::First : TWriteKind::Add});
            }
        }
        for (size_t i = 0, end = 0; i < States; i = end) {
            for (end = i; end < States && written[end] == written[i]; ++end) {
            }
            if (!written[i]) Writes.push_back({0, i, end - i, 0, TWriteKind::StartOnly});
        }
        for (const TEndMove& end : Ends)
            Summed.push_back({end.From, end.Count});
        SummedByLength.resize(Summed.size());
        std::iota(SummedByLength.begin(), SummedByLength.end(), size_t{0});
        std::stable_sort(SummedByLength.begin(), SummedByLength.end(),
                         [&](size_t a, size_t b) { return Summed[a].Count > Summed[b].Count; });
    }

    std::vector<std::pair<int64_t, size_t>> ExtraRows;
    size_t States = 0;
};

// What the attacked states start the next spin with besides their moves: the
// quiet share `Share` of `Quiet` that the attack reaches at this spin, or
// nothing when Quiet is null.
struct TJoining {
    const double* Quiet = nullptr;
    double Share = 0;
};

template <bool Joins>
TERZINE_INLINE void Apply(const TWrite& write, const double* __restrict from, double* __restrict to,
                          const double* __restrict quiet, double share) {
    const double* source = from + write.From;
    double* target = to + write.To;
    const double* start = quiet + write.To;
    const double weight = write.Weight;
    switch (write.Kind) {
    case TWriteKind::Add:
        for (size_t i = 0; i < write.Count; ++i)
            target[i] += weight * source[i];
        break;
    case TWriteKind::First:
        for (size_t i = 0; i < write.Count; ++i)
            target[i] = Joins ? share * start[i] + weight * source[i] : weight * source[i];
        break;
    case TWriteKind::StartOnly:
        for (size_t i = 0; i < write.Count; ++i)
            target[i] = Joins ? share * start[i] : 0.0;
        break;
    }
}

// The next vector of the attacked states after one spin of `from`.
TERZINE_WIDE_VECTORS
void WriteNext(const std::vector<TWrite>& writes, const double* from, double* to,
               TJoining joining) {
    if (joining.Quiet)
        for (const TWrite& write : writes)
            Apply<true>(write, from, to, joining.Quiet, joining.Share);
    else
        for (const TWrite& write : writes)
            Apply<false>(write, from, to, nullptr, 0);
}

// What one spin of the attacked states adds up to.
struct TSpinSums {
    double Mass = 0, Staked = 0, Ended = 0;
};

// What one spin of the attacked states `from` adds up to, given the sums of
// the chain's Summed blocks; the games it ends go into the windows of final
// balances and the running sums of each end (won, lost) and of its spins.
TERZINE_WIDE_VECTORS
TSpinSums SettleSpin(TChain& chain, const double* from, uint64_t spin, double* blockSums,
                     double* endMass, double* endSpins) {
    SumBlocks(chain.Summed, chain.SummedByLength, from, blockSums);
    TSpinSums sums;
    const size_t hitBands = chain.HitCosts.size();
    for (size_t band = 0; band < hitBands; ++band) {
        sums.Mass += blockSums[band];
        sums.Staked += chain.HitCosts[band] * blockSums[band];
    }
    for (size_t e = 0; e < chain.Ends.size(); ++e) {
        const TEndMove& end = chain.Ends[e];
        AddScaled(from + end.From, chain.Windows[end.Window].Mass.data() + end.To, end.Count,
                  end.Weight);
        const double sum = blockSums[hitBands + e];
        if (end.Hit) sums.Mass += sum;
        sums.Staked += end.Cost * sum;
        const int which = end.End == TGameEnd::Won ? 0 : 1;
        endMass[which] += end.Weight * sum;
        endSpins[which] += end.Weight * sum * static_cast<double>(spin);
        sums.Ended += end.Weight * sum;
    }
    return sums;
}

// The law of the first non-attacked spins of a cycle: the attack comes on
// after the spin that brings the cycle's misses to `threshold`.
struct TCycleLaw {
    // Armed[k]: P(the threshold is reached at spin k of the cycle), k = 1..14.
    std::array<double, kArmingSpins + 1> Armed{};
    // Quiet[m]: P(fewer misses than the threshold in the first m spins).
    std::array<double, kArmingSpins + 1> Quiet{};

    explicit TCycleLaw(int64_t threshold) {
        for (int m = 0; m <= kArmingSpins; ++m) {
            for (int64_t misses = 0; misses < threshold && misses <= m; ++misses)
                Quiet[m] += Binomial(m, misses) * std::pow(kMiss, misses) * std::pow(kHit, m - misses);
            if (m >= threshold)
                Armed[m] = Binomial(m - 1, threshold - 1) * std::pow(kMiss, threshold) *
                           std::pow(kHit, m - threshold);
        }
    }

    static double Binomial(int64_t n, int64_t k) {
        double value = 1;
        for (int64_t i = 1; i <= k; ++i) value = value * static_cast<double>(n - k + i) / i;
        return value;
    }
};

// Flushes numbers below the smallest normal double to zero while the solver
// runs: the chain's far tail would otherwise crawl through subnormal
// arithmetic, and such masses are far below any figure it reports.
class TFlushSubnormals {
public:
#if defined(__SSE2__)
    TFlushSubnormals() : Saved(__builtin_ia32_stmxcsr()) { __builtin_ia32_ldmxcsr(Saved | kFlushBits); }
    ~TFlushSubnormals() { __builtin_ia32_ldmxcsr(Saved); }

private:
    static constexpr unsigned kFlushBits = 0x8040; // flush to zero, denormals are zero
    unsigned Saved;
#endif
};

class TSolver {
public:
  TSolver(const TRunSettings& settings, uint64_t maxSpins, const std::atomic<bool>& stop,
          const TExactProgress& progress)
      : Chain(settings), MaxSpins(maxSpins), Stop(stop), Progress(progress),
        Threshold(TGame::kRiskThresholdBase - settings.RiskLevel), Quiet(Chain.StateCount()),
        Attacked(Chain.StateCount()), Next(Chain.StateCount()), BlockSums(Chain.Summed.size()) {}

  std::optional<TExactAnswer> Solve() {
      const TFlushSubnormals flush;
      // The first two spins are not settled: with the stops out of reach
      // nothing happens but the attack count.
      Attacks = static_cast<double>(std::min<uint64_t>(MaxSpins, 2)) * (Threshold <= 0);
      const size_t start = Chain.IndexOf(0, Chain.Settings.BaseStake);
      const bool finished = Threshold <= 0 ? SolveAlwaysAttacked(start) : SolveByCycles(start);
      if (!finished) return std::nullopt;
      return Answer();
    }

private:
    // Risk 10 and above: every settled spin is attacked.
    bool SolveAlwaysAttacked(size_t start) {
        Attacked[start] = 1;
        for (uint64_t spin = 3; spin <= MaxSpins; ++spin) {
            if (spin % kCycle == 0 && !KeepGoing(spin)) return false;
            const double ended = Step(spin, true);
            if (MassBefore == 0) break;
            if (ended == 0 && AllFrozen(Attacked)) {
                Attacks += MassBefore * static_cast<double>(MaxSpins - spin);
                break;
            }
        }
        Living = std::move(Attacked);
        return true;
    }

    // The spins of a cycle before the attack move only the cycle counters,
    // so the quiet states wait at the cycle's start, and their share that
    // the attack reaches at each spin joins the attacked states there.
    bool SolveByCycles(size_t start) {
        Quiet[start] = 1;
        const TCycleLaw law(Threshold);
        // The first settled spin (the third) closes the first cycle alone.
        for (uint64_t cycleStart = 3; cycleStart < MaxSpins; cycleStart += kCycle) {
            if (!KeepGoing(cycleStart)) return false;
            const uint64_t spins = std::min<uint64_t>(kCycle, MaxSpins - cycleStart);
            const double ended = PlayCycle(law, cycleStart, static_cast<int>(spins));
            if (spins < kCycle) return true;
            if (QuietMass == 0) break;
            if (ended == 0 && AllFrozen(Quiet)) {
                // Only the attack count moves: the same each cycle.
                const uint64_t cycles = (MaxSpins - cycleStart - kCycle) / kCycle;
                Attacks += static_cast<double>(cycles) * QuietMass * ArmedSpinsPerCycle(law);
                cycleStart += cycles * kCycle;
            }
        }
        Living = std::move(Quiet);
        return true;
    }

    // Plays `spins` spins of a cycle from its start; returns the mass that ended.
    double PlayCycle(const TCycleLaw& law, uint64_t cycleStart, int spins) {
        double ended = 0;
        const double quietMass = QuietMass;
        for (int spin = 1; spin <= spins; ++spin) {
            const bool armed = spin <= kArmingSpins && law.Armed[spin] > 0;
            if (spin > Threshold) {
                // The quiet share armed by this spin joins after the attacked
                // states have moved.
                const TJoining joining =
                    armed ? TJoining{Quiet.data(), law.Armed[spin]} : TJoining{};
                ended += Step(cycleStart + spin, spin <= kArmingSpins, joining);
            } else if (armed) {
                Scale(Quiet, law.Armed[spin], Attacked);
            }
            if (armed) Attacks += law.Armed[spin] * quietMass;
        }
        if (spins < kCycle) {
            Living = Quiet;
            const double stillQuiet = law.Quiet[std::min(spins, kArmingSpins)];
            for (size_t i = 0; i < Living.size(); ++i)
                Living[i] = stillQuiet * Living[i] + (spins >= Threshold ? Attacked[i] : 0.0);
            return ended;
        }
        // The last spin clears the cycle's misses: every living game is quiet again.
        const double stillQuiet = law.Quiet[kArmingSpins];
        double mass = 0;
        for (size_t i = 0; i < Quiet.size(); ++i) {
            Quiet[i] = stillQuiet * Quiet[i] + Attacked[i];
            mass += Quiet[i];
        }
        QuietMass = mass;
        return ended;
    }

    static double ArmedSpinsPerCycle(const TCycleLaw& law) {
        double spins = 0;
        for (int k = 1; k <= kArmingSpins; ++k) spins += law.Armed[k] * (kCycle - k);
        return spins;
    }

    static void Scale(const std::vector<double>& from, double factor, std::vector<double>& to) {
        for (size_t i = 0; i < from.size(); ++i) to[i] = factor * from[i];
    }

    // One attacked, settled spin of the attacked states, with what joins them,
    // into Next, then swapped in. Returns the mass that ended.
    double Step(uint64_t spin, bool attackStaysOn, TJoining joining = {}) {
        WriteNext(Chain.Writes, Attacked.data(), Next.data(), joining);
        const TSpinSums sums =
            SettleSpin(Chain, Attacked.data(), spin, BlockSums.data(), EndMass, EndSpins);
        if (attackStaysOn) Attacks += sums.Mass;
        Staked += sums.Staked;
        std::swap(Attacked, Next);
        MassBefore = sums.Mass;
        return sums.Ended;
    }

    bool AllFrozen(const std::vector<double>& states) const {
        size_t i = 0;
        for (const auto& [first, end] : Chain.Frozen) {
            for (; i < first; ++i)
                if (states[i] != 0) return false;
            i = end;
        }
        for (; i < states.size(); ++i)
            if (states[i] != 0) return false;
        return true;
    }

    bool KeepGoing(uint64_t spinsDone) {
        if (Progress) Progress(spinsDone);
        return !Stop.load(std::memory_order_relaxed);
    }

    TExactAnswer Answer() {
        TExactAnswer answer;
        TWindow& main = Chain.Windows[0];
        double unfinished = 0;
        for (const TRow& row : Chain.Rows)
            for (size_t i = 0; i < row.Size; ++i) {
                const double mass = Living[row.Offset + i];
                const int64_t balance = row.First + kBalanceStep * static_cast<int64_t>(i);
                main.Mass[static_cast<size_t>((balance - main.First) / kBalanceStep)] += mass;
                unfinished += mass;
            }
        answer.EndProbability[static_cast<int>(TGameEnd::Won)] = EndMass[0];
        answer.EndProbability[static_cast<int>(TGameEnd::Lost)] = EndMass[1];
        answer.EndProbability[static_cast<int>(TGameEnd::Unfinished)] = unfinished;
        if (EndMass[0] > 0) answer.WonMeanSpins = EndSpins[0] / EndMass[0];
        if (EndMass[1] > 0) answer.LostMeanSpins = EndSpins[1] / EndMass[1];
        SetBalanceFigures(answer);
        answer.MeanStaked = Staked;
        answer.MeanAttacks = Attacks;
        answer.States = Chain.StateCount();
        return answer;
    }

    void SetBalanceFigures(TExactAnswer& answer) const {
        std::vector<std::pair<int64_t, double>> law;
        for (const TWindow& window : Chain.Windows)
            for (size_t i = 0; i < window.Mass.size(); ++i)
                if (window.Mass[i] > 0)
                    law.emplace_back(window.First + kBalanceStep * static_cast<int64_t>(i), window.Mass[i]);
        std::sort(law.begin(), law.end());
        double total = 0, mean = 0;
        for (const auto& [balance, mass] : law) {
            total += mass;
            mean += mass * static_cast<double>(balance);
        }
        answer.MeanBalance = mean;
        answer.BalanceP5 = NearestRank(law, 0.05 * total);
        answer.BalanceMedian = NearestRank(law, 0.5 * total);
        answer.BalanceP95 = NearestRank(law, 0.95 * total);
        SetCost(answer);
    }

    static int64_t NearestRank(const std::vector<std::pair<int64_t, double>>& law, double mass) {
        double below = 0;
        for (const auto& [balance, share] : law) {
            below += share;
            if (below >= mass) return balance;
        }
        return law.empty() ? 0 : law.back().first;
    }

    void SetCost(TExactAnswer& answer) const {
        if (Staked > 0) answer.CostPercent = -100 * answer.MeanBalance / Staked;
        answer.WaldResidual = answer.MeanBalance + Staked / 37;
    }

    TChain Chain;
    const uint64_t MaxSpins;
    const std::atomic<bool>& Stop;
    const TExactProgress& Progress;
    const int64_t Threshold;
    std::vector<double> Quiet, Attacked, Next, Living;
    // Room for the sums of the chain's Summed blocks in one spin.
    std::vector<double> BlockSums;
    double QuietMass = 1;
    // The attacked states' mass before the last step.
    double MassBefore = 1;
    double EndMass[2] = {}, EndSpins[2] = {};
    double Attacks = 0, Staked = 0;
};

// No chain is needed when the game ends at its first spin, when it is given
// no spin, or when the attack can never come on: the balance then stays 0.
std::optional<TExactAnswer> TrivialAnswer(const TRunSettings& s, uint64_t maxSpins) {
    const int64_t threshold = TGame::kRiskThresholdBase - s.RiskLevel;
    const bool won = s.StopWin <= 0, lost = s.StopLoss <= 0;
    const bool neverAttacked = threshold > kArmingSpins;
    if (maxSpins > 0 && !won && !lost && !neverAttacked) return std::nullopt;
    TExactAnswer answer;
    answer.States = 1;
    if (maxSpins == 0 || (!won && !lost)) {
        answer.EndProbability[static_cast<int>(TGameEnd::Unfinished)] = 1;
        return answer;
    }
    const TGameEnd end = won && lost ? TGameEnd::WonAndLost : won ? TGameEnd::Won : TGameEnd::Lost;
    answer.EndProbability[static_cast<int>(end)] = 1;
    if (end == TGameEnd::Won) answer.WonMeanSpins = 1;
    if (end == TGameEnd::Lost) answer.LostMeanSpins = 1;
    answer.MeanAttacks = threshold <= 0;
    return answer;
}

} // namespace

void CheckExactFits(const TRunSettings& settings, uint64_t maxSpins) {
    if (!TrivialAnswer(settings, maxSpins)) TLayout(settings).CheckFits();
}

std::optional<TExactAnswer> SolveExact(const TRunSettings& settings, uint64_t maxSpins,
                                       const std::atomic<bool>& stop, const TExactProgress& progress) {
    if (std::optional<TExactAnswer> trivial = TrivialAnswer(settings, maxSpins)) return trivial;
    return TSolver(settings, maxSpins, stop, progress).Solve();
}

} // namespace terzine
