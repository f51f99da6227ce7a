#pragma once

#include "input/ChunkedStack.h"

#include <cstdint>

namespace terzine {

// The balance after every spin of the current game and the stake each spin
// was played with (0 for a spin without an attack), for the balance chart.
// A chart draws one pixel column for thousands of spins, so whole blocks of
// spins also keep their lowest and highest balance and highest stake: an
// envelope over ten million spins reads a few hundred thousand blocks, never
// the spins themselves.
class TBalanceSeries {
public:
    static constexpr size_t kBlockSpins = 64;

    struct TEnvelope {
        int64_t MinBalance = 0;
        int64_t MaxBalance = 0;
        uint32_t MaxStake = 0;
    };

    // The spin count of the game before its first point.
    void Restart(int64_t spinsBefore);
    // Stakes above 2^32 - 1 are kept as that: the chart only draws them.
    void Push(int64_t balance, int64_t stake);
    void PopBack();

    size_t size() const { return Balances.size(); }
    bool empty() const { return Balances.empty(); }
    int64_t FirstSpin() const { return SpinsBefore + 1; }
    int64_t BalanceAt(size_t i) const { return Balances[i]; }
    uint32_t StakeAt(size_t i) const { return Stakes[i]; }

    // Of points [from, to), to > from.
    TEnvelope Envelope(size_t from, size_t to) const;

    size_t MemoryBytes() const { return Balances.MemoryBytes() + Stakes.MemoryBytes() + Blocks.MemoryBytes(); }

private:
    void Include(TEnvelope& envelope, size_t i) const;

    int64_t SpinsBefore = 0;
    TChunkedStack<int64_t, 65536> Balances;
    TChunkedStack<uint32_t, 65536> Stakes;
    TChunkedStack<TEnvelope, 4096> Blocks; // one per complete block
};

} // namespace terzine
