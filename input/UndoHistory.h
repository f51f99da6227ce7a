#pragma once

#include "core/Game.h"
#include "input/ChunkedStack.h"

#include <cstdint>

namespace terzine {

// The game as it stood before one listed spin, packed: marks and ring
// entries are 0..12 and take a nibble each. Settings are not part of it;
// an undo never rewinds them.
struct TGameSnapshot {
    int64_t SpinCount, Balance, MaxBalance, MinBalance, Stake, MaxStakeSeen, AttackCount,
        RecoveryBalance;
    int32_t CurrentNumber, Attacking, StreetsToPlay, RecentPos, CycleLength, CyclePos, CycleLosses;
    uint8_t PlayMarks[6];
    uint8_t RecentStreets[6];
    uint8_t Flags;

    static TGameSnapshot Take(const TGame& game);
    void RestoreInto(TGame& game) const;
};

// Exact undo: one snapshot per spin in the number list, taken just before
// the spin was listed. Restoring one brings the game back bit for bit,
// whatever procedure or source the spin came from, with nothing replayed.
class TUndoHistory {
public:
    void RecordBefore(const TGame& game) { Snapshots.push_back(TGameSnapshot::Take(game)); }
    // Restores the game before the newest recorded spin; false when empty.
    bool UndoInto(TGame& game);
    void Clear() { Snapshots.clear(); }
    size_t size() const { return Snapshots.size(); }
    size_t MemoryBytes() const { return Snapshots.MemoryBytes(); }

private:
    TChunkedStack<TGameSnapshot, 1024> Snapshots;
};

} // namespace terzine
