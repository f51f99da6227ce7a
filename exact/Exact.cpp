#include "exact/Exact.h"
#include "core/Game.h"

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
// Three probability vectors per state.
constexpr double kBytesPerState = 3 * sizeof(double);

// The living balances of a stake: First, First + 3, ... at index Offset on.
struct TRow {
    int64_t Stake = 0;
    int64_t First = 0;
    size_t Offset = 0;
    size_t Size = 0;
};

// Next[To + i] += Weight * Current[From + i] for i < Count.
struct TMove {
    size_t From = 0, To = 0, Count = 0;
    double Weight = 0;
};

// Final balances of games that end: Mass[i] is P(balance = First + 3i).
struct TWindow {
    int64_t First = 0;
    std::vector<double> Mass;
};

// How one step writes a block of the next vector. The first write of a cell
// stores what it starts with (nothing, or the quiet share that joins the
// attacked states) plus its first one or two moves, so that the vector needs
// no pass of its own to be cleared and most cells are written once; any
// further move adds to it. Sources counts the moves of a first write.
struct TWrite {
    size_t To = 0, Count = 0;
    size_t From[2] = {};
    double Weight[2] = {};
    uint8_t Sources = 0;
    bool Adds = false;
};

// The same for states whose spin ends the game, into a window of final balances.
struct TEndMove {
    size_t From = 0, To = 0, Count = 0;
    size_t Window = 0;
    double Weight = 0;
    TGameEnd End = TGameEnd::Won;
};

// Where the work of a step on one row of the next vector ends in the lists of
// writes and of ends: a step goes row by row, so that the few rows it reads
// and the one it writes stay in the L1 cache.
struct TRowWork {
    size_t WritesEnd = 0, EndsEnd = 0;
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

// Four doubles that the processor adds side by side where it can.
using TLanes = double __attribute__((vector_size(4 * sizeof(double))));

// Vectors this wide go by reference: they are passed differently with and
// without AVX.
TERZINE_INLINE void LoadLanes(TLanes& lanes, const double* source) {
    __builtin_memcpy(&lanes, source, sizeof lanes);
}

TERZINE_INLINE void StoreLanes(double* target, const TLanes& lanes) {
    __builtin_memcpy(target, &lanes, sizeof lanes);
}

// A stretch of `count` cells, at least four, goes four cells at a time up to
// `done`, then takes its last four cells at once: `left` is 1 in the lanes of
// those not done yet, 0 in the others, so that multiplying by it counts each
// cell once without a loop over the leftover cells.
TERZINE_INLINE void LeftLanes(TLanes& left, size_t count, size_t done) {
    const TLanes lanes = {0, 1, 2, 3}, ones = {1, 1, 1, 1}, zeros = {};
    left = lanes >= static_cast<double>(done + 4 - count) ? ones : zeros;
}

TERZINE_INLINE double AddUp(const TLanes& lanes) {
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// target[i] += weight * source[i] for i < count; returns the sum of the
// source cells, which are at hand.
TERZINE_INLINE double AddScaledSumming(const double* __restrict source, double* __restrict target,
                                       size_t count, double weight) {
    if (count < 4) {
        double sum = 0;
        for (size_t i = 0; i < count; ++i) {
            target[i] += weight * source[i];
            sum += source[i];
        }
        return sum;
    }
    TLanes s0{}, s1{}, cells, sums, left;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        LoadLanes(cells, source + i);
        LoadLanes(sums, target + i);
        StoreLanes(target + i, sums + weight * cells);
        s0 += cells;
        LoadLanes(cells, source + i + 4);
        LoadLanes(sums, target + i + 4);
        StoreLanes(target + i + 4, sums + weight * cells);
        s1 += cells;
    }
    for (; i + 4 <= count; i += 4) {
        LoadLanes(cells, source + i);
        LoadLanes(sums, target + i);
        StoreLanes(target + i, sums + weight * cells);
        s0 += cells;
    }
    LoadLanes(cells, source + count - 4);
    LoadLanes(sums, target + count - 4);
    LeftLanes(left, count, i);
    cells *= left;
    StoreLanes(target + count - 4, sums + weight * cells);
    s1 += cells;
    return AddUp(s0 + s1);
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
            window.Low = std::min(
                {window.Low, LowestBalance + kHitGain * stake, LowestBalance - kMissLoss * stake});
            window.High = std::max({window.High, HighestBalance + kHitGain * stake,
                                    HighestBalance - kMissLoss * stake});
        }
        return window;
    }

    // The chain's states and the memory it takes, weighed before anything
    // is allocated.
    TExactSize Weigh() const {
        const double dense =
            Stakes.Low > Stakes.High ? 0.0 : static_cast<double>(Stakes.High - Stakes.Low) + 1;
        const double rows = dense + static_cast<double>(ExtraStakes().size());
        const double states = (rows - 1) * NegativeCount() + AllCount();
        const TRange window = MainWindow();
        const double windowValues =
            static_cast<double>(window.High - window.Low) / kBalanceStep + 4.0 * AllCount();
        // The windows of final balances are kept twice: the totals and the last period's.
        const double bytes = states * kBytesPerState + 2 * windowValues * sizeof(double);
        return {states, bytes};
    }

    // Refuses, before anything is allocated, a chain over the memory limit.
    void CheckFits() const {
        const TExactSize size = Weigh();
        if (size.Bytes <= static_cast<double>(kExactMemoryLimit)) return;
        char text[200];
        std::snprintf(text, sizeof text,
                      "these settings make a chain of %.3g states, about %.3g GB, over the "
                      "limit of 1 GB",
                      size.States, size.Bytes / static_cast<double>(kExactMemoryLimit));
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
        PlanWrites();
        PlanEnds();
        for (const TRow& row : Rows)
            RowCosts.push_back(static_cast<double>(row.Stake * kMissLoss));
    }

    size_t StateCount() const { return States; }
    size_t RowCount() const { return Rows.size(); }
    // The row of the state at `index`.
    size_t RowAt(size_t index) const {
        const auto after =
            std::upper_bound(Rows.begin(), Rows.end(), index,
                             [](size_t i, const TRow& row) { return i < row.Offset; });
        return static_cast<size_t>(after - Rows.begin()) - 1;
    }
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
    // Each row's share of Writes and Ends, in that order.
    std::vector<TRowWork> Work;
    // What a state of each row stakes on a settled, attacked spin.
    std::vector<double> RowCosts;
    // The windows of final balances, empty.
    std::vector<TWindow> Windows;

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
        for (int64_t stake = Layout.Stakes.Low; stake <= Layout.Stakes.High; ++stake)
            AddRow(stake);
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
        const size_t lostEnd = countUpTo(-stopLoss), behindEnd = countUpTo(-1),
                     evenEnd = countUpTo(0), aheadEnd = countUpTo(stopWin - 1);
        const size_t mainWindow = Layout.InDense(row.Stake) ? 0 : NewWindow(first, row.Size);
        AddEnd(row, first, 0, lostEnd, mainWindow, weight, TGameEnd::Lost);
        for (const auto& [from, to] : {std::pair{lostEnd, behindEnd}, std::pair{behindEnd, evenEnd},
                                       std::pair{evenEnd, aheadEnd}}) {
            if (from >= to) continue;
            const int64_t balance = first + kBalanceStep * static_cast<int64_t>(from);
            AddMove(row, from, to, balance, StakeAfter(row.Stake, hit, balance), weight);
        }
        AddEnd(row, first, aheadEnd, row.Size, mainWindow, weight, TGameEnd::Won);
    }

    size_t NewWindow(int64_t first, size_t size) {
        Windows.push_back({first, std::vector<double>(size)});
        return Windows.size() - 1;
    }

    void AddMove(const TRow& row, size_t from, size_t to, int64_t balance, int64_t stake,
                 double weight) {
        const std::optional<size_t> target = RowOf(stake);
        const int64_t last = balance + kBalanceStep * static_cast<int64_t>(to - from - 1);
        if (!target || balance < Rows[*target].First ||
            last >
                Rows[*target].First + kBalanceStep * static_cast<int64_t>(Rows[*target].Size - 1))
            throw std::logic_error("exact: a spin leads out of the chain's states");
        Moves.push_back({row.Offset + from, IndexOf(balance, stake), to - from, weight});
    }

    void AddEnd(const TRow& row, int64_t first, size_t from, size_t to, size_t window,
                double weight, TGameEnd end) {
        if (from >= to) return;
        const int64_t balance = first + kBalanceStep * static_cast<int64_t>(from);
        const auto at = static_cast<size_t>((balance - Windows[window].First) / kBalanceStep);
        Ends.push_back({row.Offset + from, at, to - from, window, weight, end});
    }

    // The writes row by row of the next vector.
    void PlanWrites() {
        std::vector<std::vector<const TMove*>> into(Rows.size());
        for (const TMove& move : Moves)
            into[RowAt(move.To)].push_back(&move);
        Work.resize(Rows.size());
        for (size_t row = 0; row < Rows.size(); ++row) {
            PlanRow(Rows[row], into[row]);
            Work[row].WritesEnd = Writes.size();
        }
    }

    // The row's cells cut where the moves into them change: each piece gets
    // one first write, then the moves past its first two add to it, in the
    // moves' order, each over as many pieces in a row as it can.
    void PlanRow(const TRow& row, const std::vector<const TMove*>& into) {
        std::vector<size_t> cuts{row.Offset, row.Offset + row.Size};
        for (const TMove* move : into) {
            cuts.push_back(move->To);
            cuts.push_back(move->To + move->Count);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        std::vector<TWrite> adds;
        std::vector<size_t> openAdd(into.size(), SIZE_MAX);
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            TWrite first{cuts[k], cuts[k + 1] - cuts[k]};
            for (size_t m = 0; m < into.size(); ++m) {
                const TMove& move = *into[m];
                if (move.To > first.To || move.To + move.Count <= first.To) continue;
                const size_t from = move.From + (first.To - move.To);
                if (first.Sources < 2) {
                    first.From[first.Sources] = from;
                    first.Weight[first.Sources++] = move.Weight;
                } else {
                    AddOver(adds, openAdd[m],
                            {first.To, first.Count, {from}, {move.Weight}, 1, true});
                }
            }
            Writes.push_back(first);
        }
        Writes.insert(Writes.end(), adds.begin(), adds.end());
    }

    // Adds `piece` to the move's open add when it goes on from there.
    static void AddOver(std::vector<TWrite>& adds, size_t& open, const TWrite& piece) {
        if (open != SIZE_MAX && adds[open].To + adds[open].Count == piece.To) {
            adds[open].Count += piece.Count;
            return;
        }
        open = adds.size();
        adds.push_back(piece);
    }

    // A row's ends come with the last row of the next vector whose moves read
    // it, while it is still in the cache.
    void PlanEnds() {
        std::vector<size_t> lastReader(Rows.size());
        std::iota(lastReader.begin(), lastReader.end(), size_t{0});
        for (const TMove& move : Moves) {
            size_t& last = lastReader[RowAt(move.From)];
            last = std::max(last, RowAt(move.To));
        }
        const auto readerOf = [&](const TEndMove& end) { return lastReader[RowAt(end.From)]; };
        std::stable_sort(Ends.begin(), Ends.end(), [&](const TEndMove& a, const TEndMove& b) {
            return readerOf(a) < readerOf(b);
        });
        size_t end = 0;
        for (size_t row = 0; row < Rows.size(); ++row) {
            while (end < Ends.size() && readerOf(Ends[end]) == row)
                ++end;
            Work[row].EndsEnd = end;
        }
    }

    std::vector<std::pair<int64_t, size_t>> ExtraRows;
    size_t States = 0;
};

// State masses with the sum of each row: a spin needs the sums of what it
// moves, and they are cheapest to take as the cells are written.
struct TMasses {
    explicit TMasses(const TChain& chain) : Mass(chain.StateCount()), RowSums(chain.RowCount()) {}

    std::vector<double> Mass, RowSums;
};

// The attacked states a spin moves: `Scale` times `Of`, so that the quiet
// share that starts the attack in a cycle needs no copy of its own.
struct TSource {
    const TMasses* Of = nullptr;
    double Scale = 1;
};

// What the attacked states start the next spin with besides their moves: the
// quiet share `Share` of `Quiet` that the attack reaches at this spin, or
// nothing when Quiet is null.
struct TJoining {
    const double* Quiet = nullptr;
    double Share = 0;
};

// A first write's pointers, with the weights of this step.
struct TFirstWrite {
    const double* __restrict Start;
    const double* __restrict Source[2];
    double Share, Weight[2];
};

// The first write's value of the four cells from i on.
template <bool Joins, int Sources>
TERZINE_INLINE void FirstValues(TLanes& cells, const TFirstWrite& w, size_t i) {
    TLanes loaded;
    cells = TLanes{};
    if constexpr (Joins) {
        LoadLanes(loaded, w.Start + i);
        cells = w.Share * loaded;
    }
    for (int k = 0; k < Sources; ++k) {
        LoadLanes(loaded, w.Source[k] + i);
        cells = Joins || k > 0 ? cells + w.Weight[k] * loaded : w.Weight[k] * loaded;
    }
}

// The same for one cell, by the same operations.
template <bool Joins, int Sources>
TERZINE_INLINE double FirstValue(const TFirstWrite& w, size_t i) {
    double cell = Joins ? w.Share * w.Start[i] : 0.0;
    for (int k = 0; k < Sources; ++k)
        cell = Joins || k > 0 ? cell + w.Weight[k] * w.Source[k][i] : w.Weight[k] * w.Source[k][i];
    return cell;
}

// Four cells at a time; the last four end where the write ends, writing again
// the same values into cells already written, so that no loop over the
// leftover cells follows. Returns the sum of the cells written.
template <bool Joins, int Sources>
TERZINE_INLINE double WriteFirst(const TFirstWrite& w, double* __restrict target, size_t count) {
    if (count < 4) {
        double sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += target[i] = FirstValue<Joins, Sources>(w, i);
        return sum;
    }
    TLanes cells, sum{}, left;
    size_t i = 0;
    for (; i + 4 < count; i += 4) {
        FirstValues<Joins, Sources>(cells, w, i);
        StoreLanes(target + i, cells);
        sum += cells;
    }
    FirstValues<Joins, Sources>(cells, w, count - 4);
    StoreLanes(target + count - 4, cells);
    LeftLanes(left, count, i);
    sum += left * cells;
    return AddUp(sum);
}

// Applies the write; returns what it adds to the sum of its row.
template <bool Joins>
TERZINE_INLINE double Apply(const TWrite& write, const double* from, double scale,
                            double* __restrict to, TJoining joining) {
    double* __restrict target = to + write.To;
    if (write.Adds) {
        const double weight = scale * write.Weight[0];
        return weight * AddScaledSumming(from + write.From[0], target, write.Count, weight);
    }
    const TFirstWrite w{Joins ? joining.Quiet + write.To : nullptr,
                        {from + write.From[0], from + write.From[1]},
                        joining.Share,
                        {scale * write.Weight[0], scale * write.Weight[1]}};
    switch (write.Sources) {
    case 0:
        return WriteFirst<Joins, 0>(w, target, write.Count);
    case 1:
        return WriteFirst<Joins, 1>(w, target, write.Count);
    default:
        return WriteFirst<Joins, 2>(w, target, write.Count);
    }
}

// The mass that one spin ends, by end: won, lost.
struct TEnded {
    double Mass[2] = {};
};

// The games of the row's end bands go into the windows of final balances.
TERZINE_INLINE void EndRowBands(const TChain& chain, size_t first, size_t last, const double* from,
                                double scale, std::vector<TWindow>& windows, TEnded& ended) {
    for (size_t e = first; e < last; ++e) {
        const TEndMove& end = chain.Ends[e];
        const double weight = scale * end.Weight;
        const double sum = AddScaledSumming(
            from + end.From, windows[end.Window].Mass.data() + end.To, end.Count, weight);
        ended.Mass[end.End == TGameEnd::Won ? 0 : 1] += weight * sum;
    }
}

// One spin of the attacked states `from`, with what joins them, into `to`,
// row by row; the games it ends go into `windows`.
TERZINE_WIDE_VECTORS
TEnded SpinRows(const TChain& chain, TSource from, TJoining joining, TMasses& to,
                std::vector<TWindow>& windows) {
    const double* source = from.Of->Mass.data();
    double* target = to.Mass.data();
    TEnded ended;
    size_t write = 0, end = 0;
    for (size_t row = 0; row < chain.Rows.size(); ++row) {
        const TRowWork& work = chain.Work[row];
        double sum = 0;
        if (joining.Quiet)
            for (; write < work.WritesEnd; ++write)
                sum += Apply<true>(chain.Writes[write], source, from.Scale, target, joining);
        else
            for (; write < work.WritesEnd; ++write)
                sum += Apply<false>(chain.Writes[write], source, from.Scale, target, joining);
        to.RowSums[row] = sum;
        EndRowBands(chain, end, work.EndsEnd, source, from.Scale, windows, ended);
        end = work.EndsEnd;
    }
    return ended;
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
                Quiet[m] += Binomial(m, misses) * Power(kMiss, misses) * Power(kHit, m - misses);
            if (m >= threshold)
                Armed[m] = Binomial(m - 1, threshold - 1) * Power(kMiss, threshold) *
                           Power(kHit, m - threshold);
        }
    }

    // base^exponent by multiplication, which rounds alike wherever it runs,
    // as a library's pow need not.
    static double Power(double base, int64_t exponent) {
        double value = 1;
        for (int64_t i = 0; i < exponent; ++i)
            value *= base;
        return value;
    }

    static double Binomial(int64_t n, int64_t k) {
        double value = 1;
        for (int64_t i = 1; i <= k; ++i)
            value = value * static_cast<double>(n - k + i) / i;
        return value;
    }
};

// Flushes numbers below the smallest normal double to zero while the solver
// runs: the chain's far tail would otherwise crawl through subnormal
// arithmetic, and such masses are far below any figure it reports.
class TFlushSubnormals {
  public:
#if defined(__SSE2__)
    TFlushSubnormals() : Saved(__builtin_ia32_stmxcsr()) {
        __builtin_ia32_ldmxcsr(Saved | kFlushBits);
    }
    ~TFlushSubnormals() {
        __builtin_ia32_ldmxcsr(Saved);
    }

  private:
    static constexpr unsigned kFlushBits = 0x8040; // flush to zero, denormals are zero
    unsigned Saved;
#endif
};

// What a stretch of spins adds to the figures.
struct TFigures {
    double Attacks = 0, Staked = 0;
    // By end, won then lost: the mass that ended, and that times the spin it
    // ended at.
    std::array<double, 2> EndMass{}, EndSpins{};
    // The final balances of the games that ended.
    std::vector<TWindow> Windows;

    // Adds `times` times `more`.
    void Add(const TFigures& more, double times) {
        Attacks += times * more.Attacks;
        Staked += times * more.Staked;
        for (int which = 0; which < 2; ++which) {
            EndMass[which] += times * more.EndMass[which];
            EndSpins[which] += times * more.EndSpins[which];
        }
        for (size_t w = 0; w < Windows.size(); ++w)
            for (size_t i = 0; i < Windows[w].Mass.size(); ++i)
                Windows[w].Mass[i] += times * more.Windows[w].Mass[i];
    }

    void Clear() {
        Attacks = Staked = 0;
        EndMass = EndSpins = {};
        for (TWindow& window : Windows)
            std::fill(window.Mass.begin(), window.Mass.end(), 0.0);
    }
};

double Total(const std::vector<double>& values) {
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

// sum of |now[i] - factor * before[i]|.
double Deviation(const std::vector<double>& now, const std::vector<double>& before, double factor) {
    double deviation = 0;
    for (size_t i = 0; i < now.size(); ++i)
        deviation += std::fabs(now[i] - factor * before[i]);
    return deviation;
}

struct TPowerSums {
    double Powers = 0, WeightedPowers = 0;
};

// The sums of r^k and of k r^k over k = 1..n, r = e^logRatio, by halving n:
// every term is positive, so nothing cancels however close r is to 1 or
// however large n is.
TPowerSums SumPowers(double logRatio, uint64_t n) {
    if (n == 0) return {};
    const uint64_t half = n / 2;
    const TPowerSums first = SumPowers(logRatio, half);
    // The second half is the first one shifted by `half` periods.
    const double shift = std::exp(logRatio * static_cast<double>(half));
    TPowerSums sums{first.Powers * (1 + shift),
                    first.WeightedPowers * (1 + shift) +
                        shift * static_cast<double>(half) * first.Powers};
    if (n % 2 != 0) {
        const double last = std::exp(logRatio * static_cast<double>(n));
        sums.Powers += last;
        sums.WeightedPowers += static_cast<double>(n) * last;
    }
    return sums;
}

// Watches the living games settle: once the chain's other modes have died
// out, their spread over the states keeps its shape and each period of spins
// only scales it, by the same factor every time. From then on every period
// adds to the figures what the one before it added, times that factor.
class TSettling {
  public:
    // Called after each whole period with the states `now` and one step of
    // the chain `before` (a spin or a period: once settled, the spread is the
    // same either way), and what the period added. Returns the log of the
    // factor per period once it is known well enough to be used for all the
    // periods left.
    std::optional<double> Observe(const TMasses& now, const TMasses& before,
                                  const TFigures& period) {
        if (!SameSpread(now, before)) {
            Held = 0;
            return std::nullopt;
        }
        if (Held++ % kStretch != 0) return std::nullopt;
        TMark mark{Total(now.RowSums), now.RowSums, period.Windows};
        std::optional<double> logFactor;
        if (Held > 2 * kStretch) logFactor = FactorIfSteady(Earlier, Later, mark);
        Earlier = std::move(Later);
        Later = std::move(mark);
        return logFactor;
    }

  private:
    // What the states and the period's ends were at the start of a stretch.
    struct TMark {
        double Mass = 0;
        std::vector<double> RowSums;
        std::vector<TWindow> Windows;
    };

    // Periods between marks: the factor is taken over as many, so that the
    // rounding of every spin, which the mass carries along, weighs little.
    static constexpr uint64_t kStretch = 200;
    // The spread keeps its shape from one step to the next to this share of
    // the mass: some tens of times the rounding of a period.
    static constexpr double kSpreadTolerance = 1e-14;
    // The same over a whole stretch.
    static constexpr double kStretchTolerance = 1e-13;
    // The factor of two stretches in a row agrees to this: a mode dying too
    // slowly to show in the spread still bends the factor, and every period
    // skipped multiplies its error.
    static constexpr double kFactorTolerance = 1e-16;

    static bool SameSpread(const TMasses& now, const TMasses& before) {
        const double massNow = Total(now.RowSums), massBefore = Total(before.RowSums);
        if (!(massNow > 0 && massBefore > 0)) return false;
        const double factor = massNow / massBefore, allowed = kSpreadTolerance * massNow;
        return Deviation(now.RowSums, before.RowSums, factor) <= allowed &&
               Deviation(now.Mass, before.Mass, factor) <= allowed;
    }

    static std::optional<double> FactorIfSteady(const TMark& earlier, const TMark& later,
                                                const TMark& now) {
        const double first = LogFactor(earlier, later), second = LogFactor(later, now);
        if (std::fabs(second - first) > kFactorTolerance || !SameShape(later, now))
            return std::nullopt;
        return second;
    }

    // The log of the ratio, not the difference of two logs: a double keeps
    // the ratio's digits however small the masses have become.
    static double LogFactor(const TMark& from, const TMark& to) {
        return std::log(to.Mass / from.Mass) / kStretch;
    }

    // Over a stretch, the stakes held and the balances that ended kept their
    // shares.
    static bool SameShape(const TMark& from, const TMark& to) {
        const double factor = to.Mass / from.Mass;
        if (Deviation(to.RowSums, from.RowSums, factor) > kStretchTolerance * to.Mass) return false;
        double ended = 0, deviation = 0;
        for (size_t w = 0; w < to.Windows.size(); ++w) {
            ended += Total(to.Windows[w].Mass);
            deviation += Deviation(to.Windows[w].Mass, from.Windows[w].Mass, factor);
        }
        return deviation <= kStretchTolerance * ended;
    }

    uint64_t Held = 0;
    TMark Earlier, Later;
};

class TSolver {
  public:
    TSolver(const TRunSettings& settings, uint64_t maxSpins, const std::atomic<bool>& stop,
            const TExactProgress& progress)
        : Chain(settings), MaxSpins(maxSpins), Stop(stop), Progress(progress),
          Threshold(TGame::kRiskThresholdBase - settings.RiskLevel), Quiet(Chain), Attacked(Chain),
          Next(Chain) {
        Totals.Windows = Period.Windows = Chain.Windows;
    }

    std::optional<TExactAnswer> Solve() {
        const TFlushSubnormals flush;
        // The first two spins are not settled: with the stops out of reach
        // nothing happens but the attack count.
        Totals.Attacks = static_cast<double>(std::min<uint64_t>(MaxSpins, 2)) * (Threshold <= 0);
        const size_t start = Chain.IndexOf(0, Chain.Settings.BaseStake);
        const bool finished = Threshold <= 0 ? SolveAlwaysAttacked(start) : SolveByCycles(start);
        if (!finished) return std::nullopt;
        return Answer();
    }

  private:
    // Risk 10 and above: every settled spin is attacked. The spins go by
    // periods as long as a cycle, which a settled chain can repeat.
    bool SolveAlwaysAttacked(size_t start) {
        PutAll(Attacked, start);
        for (uint64_t done = 2; done < MaxSpins; done += kCycle) {
            if (!KeepGoing(done)) return false;
            const uint64_t spins = std::min<uint64_t>(kCycle, MaxSpins - done);
            Period.Clear();
            const bool over = PlayAttackedSpins(done, spins);
            Totals.Add(Period, 1);
            if (over || spins < kCycle) break;
            done += kCycle * SkipIfSettled(Attacked, done + kCycle);
        }
        Living = std::move(Attacked.Mass);
        return true;
    }

    // Plays spins done + 1 .. done + spins; returns whether all the games
    // have ended.
    bool PlayAttackedSpins(uint64_t done, uint64_t spins) {
        for (uint64_t spin = done + 1; spin <= done + spins; ++spin) {
            Step(spin, true, {&Attacked}, {});
            std::swap(Attacked, Next);
            if (MassBefore == 0) return true;
        }
        return false;
    }

    // The spins of a cycle before the attack move only the cycle counters,
    // so the quiet states wait at the cycle's start, and their share that
    // the attack reaches at each spin joins the attacked states there.
    bool SolveByCycles(size_t start) {
        PutAll(Quiet, start);
        const TCycleLaw law(Threshold);
        // The first settled spin (the third) closes the first cycle alone.
        for (uint64_t cycleStart = 3; cycleStart < MaxSpins; cycleStart += kCycle) {
            if (!KeepGoing(cycleStart)) return false;
            const uint64_t spins = std::min<uint64_t>(kCycle, MaxSpins - cycleStart);
            Period.Clear();
            PlayCycle(law, cycleStart, static_cast<int>(spins));
            Totals.Add(Period, 1);
            if (spins < kCycle) return true;
            if (Total(Quiet.RowSums) == 0) break;
            cycleStart += kCycle * SkipIfSettled(Quiet, cycleStart + kCycle);
        }
        Living = std::move(Quiet.Mass);
        return true;
    }

    // Plays `spins` spins of a cycle from its start.
    void PlayCycle(const TCycleLaw& law, uint64_t cycleStart, int spins) {
        const double quietMass = Total(Quiet.RowSums);
        // The attack starts with the quiet share armed first.
        TSource attacked{&Quiet, 0};
        for (int spin = 1; spin <= spins; ++spin) {
            const bool armed = spin <= kArmingSpins && law.Armed[spin] > 0;
            if (spin == kCycle) {
                // The last spin clears the cycle's misses: what it leaves of
                // the attacked states joins the quiet ones that stay quiet.
                Step(cycleStart + spin, false, attacked,
                     {Quiet.Mass.data(), law.Quiet[kArmingSpins]});
                std::swap(Quiet, Next);
            } else if (spin > Threshold) {
                // The quiet share armed by this spin joins after the attacked
                // states have moved.
                const TJoining joining =
                    armed ? TJoining{Quiet.Mass.data(), law.Armed[spin]} : TJoining{};
                Step(cycleStart + spin, true, attacked, joining);
                std::swap(Attacked, Next);
                attacked = {&Attacked};
            } else if (armed) {
                attacked.Scale = law.Armed[spin];
            }
            if (armed) Period.Attacks += law.Armed[spin] * quietMass;
        }
        if (spins < kCycle) StopMidCycle(law, spins, attacked);
    }

    // The living games when the spins run out inside a cycle: the quiet ones
    // and those attacked.
    void StopMidCycle(const TCycleLaw& law, int spins, TSource attacked) {
        Living = Quiet.Mass;
        const double stillQuiet = law.Quiet[std::min(spins, kArmingSpins)];
        const std::vector<double>& attackedMass = attacked.Of->Mass;
        for (size_t i = 0; i < Living.size(); ++i)
            Living[i] = stillQuiet * Living[i] + attacked.Scale * attackedMass[i];
    }

    // Once the chain has settled, the whole periods left after `done` spins
    // are summed instead of played, and `states` scaled to where they would
    // be; returns how many. Next holds the states one step before.
    uint64_t SkipIfSettled(TMasses& states, uint64_t done) {
        const std::optional<double> logFactor = Settling.Observe(states, Next, Period);
        if (!logFactor) return 0;
        const uint64_t periods = (MaxSpins - done) / kCycle;
        // Period k after the last adds factor^k times what it added, and its
        // games end k periods later.
        const TPowerSums sums = SumPowers(*logFactor, periods);
        Totals.Add(Period, sums.Powers);
        for (int which = 0; which < 2; ++which)
            Totals.EndSpins[which] += kCycle * sums.WeightedPowers * Period.EndMass[which];
        const double scale = std::exp(*logFactor * static_cast<double>(periods));
        for (double& mass : states.Mass)
            mass *= scale;
        for (double& sum : states.RowSums)
            sum *= scale;
        return periods;
    }

    // All the mass on one state.
    void PutAll(TMasses& masses, size_t state) const {
        masses.Mass[state] = 1;
        masses.RowSums[Chain.RowAt(state)] = 1;
    }

    // One attacked, settled spin of `from`, with what joins it, into Next.
    void Step(uint64_t spin, bool attackStaysOn, TSource from, TJoining joining) {
        const TEnded ended = SpinRows(Chain, from, joining, Next, Period.Windows);
        double mass = 0, staked = 0;
        const std::vector<double>& rowSums = from.Of->RowSums;
        for (size_t row = 0; row < rowSums.size(); ++row) {
            mass += rowSums[row];
            staked += Chain.RowCosts[row] * rowSums[row];
        }
        MassBefore = from.Scale * mass;
        if (attackStaysOn) Period.Attacks += MassBefore;
        Period.Staked += from.Scale * staked;
        for (int which = 0; which < 2; ++which) {
            Period.EndMass[which] += ended.Mass[which];
            Period.EndSpins[which] += ended.Mass[which] * static_cast<double>(spin);
        }
    }

    bool KeepGoing(uint64_t spinsDone) {
        if (Progress) Progress(spinsDone);
        return !Stop.load(std::memory_order_relaxed);
    }

    TExactAnswer Answer() {
        TExactAnswer answer;
        TWindow& main = Totals.Windows[0];
        double unfinished = 0;
        for (const TRow& row : Chain.Rows)
            for (size_t i = 0; i < row.Size; ++i) {
                const double mass = Living[row.Offset + i];
                const int64_t balance = row.First + kBalanceStep * static_cast<int64_t>(i);
                main.Mass[static_cast<size_t>((balance - main.First) / kBalanceStep)] += mass;
                unfinished += mass;
            }
        const std::array<double, 2>&endMass = Totals.EndMass, &endSpins = Totals.EndSpins;
        answer.EndProbability[static_cast<int>(TGameEnd::Won)] = endMass[0];
        answer.EndProbability[static_cast<int>(TGameEnd::Lost)] = endMass[1];
        answer.EndProbability[static_cast<int>(TGameEnd::Unfinished)] = unfinished;
        if (endMass[0] > 0) answer.WonMeanSpins = endSpins[0] / endMass[0];
        if (endMass[1] > 0) answer.LostMeanSpins = endSpins[1] / endMass[1];
        SetBalanceFigures(answer);
        answer.MeanStaked = Totals.Staked;
        answer.MeanAttacks = Totals.Attacks;
        answer.States = Chain.StateCount();
        return answer;
    }

    void SetBalanceFigures(TExactAnswer& answer) const {
        std::vector<std::pair<int64_t, double>> law;
        for (const TWindow& window : Totals.Windows)
            for (size_t i = 0; i < window.Mass.size(); ++i)
                if (window.Mass[i] > 0)
                    law.emplace_back(window.First + kBalanceStep * static_cast<int64_t>(i),
                                     window.Mass[i]);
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
        answer.BalanceLaw = std::move(law);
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
        if (Totals.Staked > 0) answer.CostPercent = -100 * answer.MeanBalance / Totals.Staked;
        answer.WaldResidual = answer.MeanBalance + Totals.Staked / 37;
    }

    TChain Chain;
    const uint64_t MaxSpins;
    const std::atomic<bool>& Stop;
    const TExactProgress& Progress;
    const int64_t Threshold;
    TMasses Quiet, Attacked, Next;
    std::vector<double> Living;
    // The attacked states' mass before the last step.
    double MassBefore = 1;
    // The figures so far, and what the last period of spins added to them.
    TFigures Totals, Period;
    TSettling Settling;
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
    answer.BalanceLaw = {{0, 1.0}};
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

TExactSize ExactSize(const TRunSettings& settings, uint64_t maxSpins) {
    if (TrivialAnswer(settings, maxSpins)) return {};
    return TLayout(settings).Weigh();
}

std::optional<TExactAnswer> SolveExact(const TRunSettings& settings, uint64_t maxSpins,
                                       const std::atomic<bool>& stop,
                                       const TExactProgress& progress) {
    if (std::optional<TExactAnswer> trivial = TrivialAnswer(settings, maxSpins)) return trivial;
    return TSolver(settings, maxSpins, stop, progress).Solve();
}

TExactBeside ExactBeside(const TRunSettings& settings, uint64_t maxSpins, TMethod method,
                         const std::atomic<bool>& stop, const char* whyStopped) {
    if (method == TMethod::Manual) return {std::nullopt, kManualHasNoExactAnswer};
    try {
        TExactBeside beside{SolveExact(settings, maxSpins, stop), ""};
        if (!beside.Answer) beside.WhyNone = whyStopped;
        // Beside estimates only the figures count, and a sweep keeps one
        // answer per cell.
        else
            beside.Answer->BalanceLaw = {};
        return beside;
    } catch (const TExactTooLarge& e) {
        return {std::nullopt, e.what()};
    }
}

} // namespace terzine
