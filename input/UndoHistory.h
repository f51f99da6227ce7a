#pragma once

#include "core/Game.h"
#include "core/Random.h"
#include "input/ChunkedStack.h"
#include "input/SpinHistory.h"

#include <cstdint>
#include <vector>

namespace terzine {

// The game as it stood at one moment, packed: marks and ring entries are
// 0..12 and take a nibble each. Settings are not part of it; an undo never
// rewinds them.
struct TGameSnapshot {
    int64_t SpinCount, Balance, MaxBalance, MinBalance, Stake, MaxStakeSeen, AttackCount,
        RecoveryBalance;
    int32_t CurrentNumber, Attacking, StreetsToPlay, RecentPos, CycleLength, CyclePos, CycleLosses;
    uint8_t PlayMarks[6];
    uint8_t RecentStreets[6];
    uint8_t Flags;

    static TGameSnapshot Take(const TGame& game);
    void RestoreInto(TGame& game) const;
    bool operator==(const TGameSnapshot&) const = default;
};

// The settings the spin procedures read (the table's SteersPlay rows); the
// stop levels only end games. The others stay at their defaults here.
struct TPlaySettings {
    TRunSettings Values;

    static TPlaySettings Of(const TGame& game);
    void ApplyTo(TGame& game) const;
    bool operator==(const TPlaySettings&) const = default;
};

// Exact undo of every spin in the number list, in a few bytes a spin: the
// spin history already holds each number and its kind, so the game before
// any spin can be replayed from the nearest checkpoint (one every
// checkpointSpins, and wherever the game, the generator or the settings
// changed between spins in a way a replay could not know). Undo does not
// rewind the settings or the generator of the window, whatever a replay
// needs is kept here.
class TUndoHistory {
public:
    static constexpr size_t kCheckpointSpins = 4096;

    explicit TUndoHistory(size_t checkpointSpins = kCheckpointSpins) : CheckpointSpins(checkpointSpins) {}

    // Just before spin number `index` of the number list is processed (its
    // number drawn already): the game and the generator it will meet.
    void RecordBefore(size_t index, const TGame& game, const TRandom& rng, TSpinKind kind);
    // Right after its procedure.
    void RecordAfter(const TGame& game, const TRandom& rng);

    // Restores the game as it stood before the newest spin of `spins`,
    // replaying silently from a checkpoint, and forgets that spin. The
    // caller removes it from the history. False when there is none.
    bool UndoInto(TGame& game, const TSpinHistory& spins);
    void Clear();

    size_t MemoryBytes() const;

private:
    struct TCheckpoint {
        size_t Index;
        TGameSnapshot Game;
        uint32_t Seed; // as the spin's procedure found it
        TPlaySettings Settings;
    };
    struct TSeedMark {
        size_t Index;
        uint32_t Seed;
    };
    struct TSettingsMark {
        size_t Index;
        TPlaySettings Settings;
    };

    void ForgetFrom(size_t index);
    TGameSnapshot Replay(const TCheckpoint& from, size_t to, const TSpinHistory& spins) const;

    size_t CheckpointSpins;
    std::vector<TCheckpoint> Checkpoints;
    std::vector<TSeedMark> SeedMarks;
    std::vector<TSettingsMark> SettingsMarks;

    // What the last spin left, to notice changes made between spins.
    bool HaveAfter = false;
    TGameSnapshot After{};
    uint32_t AfterSeed = 0;
    TPlaySettings Settings;
};

} // namespace terzine
