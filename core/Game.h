#pragma once

#include "core/Random.h"
#include "core/RunSettings.h"
#include "core/Saturating.h"
#include "core/StreetDraw.h"

#include <cstdint>
#include <limits>

namespace terzine {

// What the game needs from the window (or any other driver) that owns it.
class TGameHost {
public:
    virtual ~TGameHost() = default;
    // Stop the automatic run; the spin in progress still runs to its end.
    virtual void StopRun() = 0;
    // Whether an armed attack should stop the automatic run.
    virtual bool PauseOnAttack() = 0;
    // Beep and show a message; returns when the user has seen it.
    virtual void Alert(const char* text) = 0;
};

// One game of the method: figures, stake, attack, street marks, the 15-spin
// cycle, the manual recovery phase and the five settings that steer it.
// Plain public fields, because the window, the settings file and the figures
// display all read and write them directly; the settings are the game's by
// inheritance, so that they keep their names there and one table describes
// them for the game, the study and the files alike.
//
// Amounts and counters are 64-bit: with 32-bit settings at their extremes
// (a stake cap of 2^31 - 1, say) a 32-bit balance would wrap within a few
// spins. Balance additions saturate, so even absurd runs never wrap.
class TGame : public TRunSettings {
public:
    static constexpr int kStreets = 12;
    static constexpr int32_t kPayoutMultiple = 12; // stake back plus 11 to 1
    static constexpr int32_t kStreetsToPlay = 9;
    static constexpr int32_t kCycleLength = 15;
    // Cycle losses from which the streets are attacked: this less the risk level.
    static constexpr int64_t kRiskThresholdBase = 10;

    TGame(TGameHost& host, TRandom& rng) : Host(host), Rng(rng) {}

    // The spin being processed.
    int32_t CurrentNumber = 0;
    int64_t SpinCount = 0;

    int64_t Balance = 0;
    int64_t MaxBalance = 0;
    int64_t MinBalance = 0;
    int64_t Stake = 0;
    int64_t MaxStakeSeen = 0;
    int64_t AttackCount = 0;
    int32_t Attacking = 0;
    int32_t StreetsToPlay = 0;
    int32_t PlayMarks[kStreets + 1] = {}; // indexed 1..12

    // Manual procedure.
    int32_t RecentStreets[kStreets + 1] = {}; // ring, indexed 1..12
    int32_t RecentPos = 0;
    bool Armed = false;
    bool InRecovery = false;
    int64_t RecoveryBalance = 0;

    // The 15-spin cycle, shared by both procedures.
    int32_t CycleLength = 0;
    int32_t CyclePos = 0;
    int32_t CycleLosses = 0;

    // Two games never compare by their settings alone, as the inherited
    // comparison would.
    bool operator==(const TGame&) const = delete;

    // Starts a new game. Keeps CurrentNumber, the recent-street ring, the
    // marks and the settings.
    void ResetGame();

    // Settles CurrentNumber as an automatic spin and plans the next one.
    void ProcessAutoSpin();
    // The same with the next streets given (bit s-1 for street s) instead of
    // drawn from the generator: a study's game takes them from its stream.
    void ProcessAutoSpin(uint32_t nextStreets);
    // Settles CurrentNumber as a manually entered spin and plans the next one.
    void ProcessManualSpin();

    // Whether a street is shown (and settled by hand) as played: always for
    // street 0, else when attacking and marked.
    bool IsShownAsPlayed(int32_t street) const;

private:
    void SettleAutoSpin();
    void ChooseRandomStreets();
    void MarkStreets(uint32_t streets);
    void UpdateAutoAttack();
    bool IsAutoHit(int32_t street) const;

    void SettleManualSpin();
    void MarkRecentStreets();
    // Nibble counts of the ring's streets in scan order, up to the visit that
    // finds the target-th distinct street.
    uint64_t CountRecentStreetsUntil(const uint8_t* order, int32_t target) const;
    void UpdateManualAttack();
    void ComputeManualStake();

    void RecordBalanceExtremes();
    void StartRecoveryWindowStep();

    TGameHost& Host;
    TRandom& Rng;
    // The street draw for StreetsToPlay, looked up again only when it changes.
    TDrawFunction StreetDrawer = nullptr;
    int32_t StreetDrawerCount = 0;
};

// The two ends of a game, as the figures display tests them after every
// spin. Both can hold at once when the levels overlap.
inline bool HasReachedStopWin(const TGame& game) { return game.Balance >= game.StopWin; }
inline bool HasReachedStopLoss(const TGame& game) { return game.Balance <= -static_cast<int64_t>(game.StopLoss); }

} // namespace terzine
