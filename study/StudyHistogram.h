#pragma once

// Histograms of per-game figures over the range the games actually reach,
// which is not known before they are played.

#include "study/StudyStats.h"

#include <array>
#include <cstdint>
#include <optional>

namespace terzine {

// Counts of integers in a fixed number of equal bins. The bins start one
// unit wide at the first value and double their width, merging in pairs,
// whenever a value falls outside them, growing towards that value: memory
// stays fixed however many values come, every count stays exact, and the
// bins always cover the values seen.
class TGrowingHistogram {
  public:
    static constexpr int kBins = 64;

    void Add(int64_t value);

    uint64_t Count() const { return State.Total; }
    // The extreme values added; both 0 when nothing was added.
    int64_t Lowest() const { return State.Low; }
    int64_t Highest() const { return State.High; }
    // Bin `bin` holds the values from BinLow(bin) to BinLow(bin + 1) - 1.
    TBigInt BinLow(int bin) const { return State.Origin + State.Width * bin; }
    TBigInt BinWidth() const { return State.Width; }
    uint64_t BinCount(int bin) const { return State.Counts[bin]; }
    // The first and last bins with a count; both 0 when nothing was added.
    int FirstUsedBin() const;
    int LastUsedBin() const;

    // Everything the histogram holds, so that a saved one goes on exactly:
    // where its bins lie depends on the order the values came in.
    struct TParts {
        std::array<uint64_t, kBins> Counts{};
        TBigInt Origin = 0;
        TBigInt Width = 1;
        uint64_t Total = 0;
        int64_t Low = 0;
        int64_t High = 0;
    };
    const TParts& Parts() const { return State; }
    // Nothing unless the parts are those of a histogram Add could have built.
    static std::optional<TGrowingHistogram> FromParts(const TParts& parts);

  private:
    int BinOf(int64_t value) const;
    void GrowDown();
    void GrowUp();

    TParts State;
};

// The figures of the games of a study that its charts show: final and
// lowest balance, highest stake, and the spins to the end of won and of
// lost games.
struct TGameHistograms {
    TGrowingHistogram FinalBalance;
    TGrowingHistogram LowestBalance;
    TGrowingHistogram HighestStake;
    TGrowingHistogram WonSpins;
    TGrowingHistogram LostSpins;

    void Add(const TGameResult& game) {
        FinalBalance.Add(game.Balance);
        LowestBalance.Add(game.MinBalance);
        HighestStake.Add(game.MaxStake);
        if (game.End == TGameEnd::Won) WonSpins.Add(game.Spins);
        if (game.End == TGameEnd::Lost) LostSpins.Add(game.Spins);
    }
};

} // namespace terzine
