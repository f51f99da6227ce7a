#pragma once

// The automatic game reduced to its figures: the same rules as TGame's
// ProcessAutoSpin, with nothing for the window, small enough to stay in
// registers. A study plays its games this way, and so does an automatic run
// that keeps no trace.

#include "core/Game.h"
#include "core/RunSettings.h"

#include <cstdint>

namespace terzine {

// The settings in the form the spin compares against, widened once.
struct TAutoRules {
    int64_t BaseStake = 0;
    int64_t StakeCap = 0;
    int64_t StopWin = 0;
    int64_t LossLevel = 0;    // the balance at or below which the game is lost
    int64_t AttackLosses = 0; // cycle losses from which the streets are attacked
    uint64_t MaxSpins = 0;

    TAutoRules(const TRunSettings& settings, uint64_t maxSpins)
        : BaseStake(settings.BaseStake), StakeCap(settings.StakeCap), StopWin(settings.StopWin),
          LossLevel(-static_cast<int64_t>(settings.StopLoss)),
          AttackLosses(TGame::kRiskThresholdBase - static_cast<int64_t>(settings.RiskLevel)),
          MaxSpins(maxSpins) {}
};

// A game's figures between spins: TGame's automatic ones, nothing for the
// window. Copied into locals for a batch of spins, so that they stay in
// registers while the batch is played.
struct TAutoFigures {
    int64_t Spins = 0;
    int64_t Balance = 0;
    int64_t MaxBalance = 0;
    int64_t MinBalance = 0;
    int64_t Stake = 0;
    int64_t MaxStake = 0;
    int64_t Attacks = 0;
    int64_t Staked = 0;
    uint32_t Marks = 0; // bit s for street s, marked after the last spin
    int32_t CyclePos = TGame::kCycleLength - 1;
    int32_t CycleLosses = 0;
    bool Attacking = false;

    // A game before its first spin, as TGame::ResetGame leaves it.
    static TAutoFigures AtStart(const TAutoRules& rules) {
        TAutoFigures figures;
        figures.Stake = rules.BaseStake;
        return figures;
    }

    bool Won(const TAutoRules& rules) const { return Balance >= rules.StopWin; }
    bool Lost(const TAutoRules& rules) const { return Balance <= rules.LossLevel; }

    // TGame::SettleAutoSpin's stakes of an attacked spin; returns whether
    // the game is won or lost. Stake, balance and their extremes change only
    // here: between attacks the balance stands still, and a balance above 0
    // has already brought the stake back to the base.
    bool SettleAttack(const TAutoRules& rules, bool hit) {
        const int64_t stake = Stake;
        const int64_t cost = stake * TGame::kStreetsToPlay;
        Staked = SaturatingAdd(Staked, cost);
        Balance = SaturatingAdd(Balance, -cost);
        Balance = SaturatingAdd(Balance, hit ? stake * TGame::kPayoutMultiple : 0);
        const bool behind = Balance < 0;
        int64_t raised = behind ? stake + 2 : stake;
        raised = raised > rules.StakeCap ? rules.StakeCap : raised;
        const int64_t lowered = (behind && stake > 1) ? stake - 1 : stake;
        Stake = hit ? raised : lowered;
        if (Balance > 0) Stake = rules.BaseStake;
        MaxBalance = Balance > MaxBalance ? Balance : MaxBalance;
        MinBalance = Balance < MinBalance ? Balance : MinBalance;
        MaxStake = Stake > MaxStake ? Stake : MaxStake;
        return Won(rules) || Lost(rules);
    }

    // One automatic spin whose number falls on `street`, with `marks` (bit s
    // for street s) marked after it. Returns whether the game is won or lost.
    bool Spin(const TAutoRules& rules, uint32_t street, uint32_t marks) {
        const bool decided = Settle(rules, street);
        Plan(rules, marks);
        return decided;
    }

    // The spin's outcome: whether the game is won or lost after it.
    bool Settle(const TAutoRules& rules, uint32_t street) {
        // The first two spins of a game only prepare marks.
        if (Spins < 2) {
            MaxStake = Stake > MaxStake ? Stake : MaxStake;
            return Won(rules) || Lost(rules);
        }
        bool decided = false;
        const bool hit = (Marks >> street) & 1u;
        ++CyclePos;
        CycleLosses += !hit;
        if (Attacking) decided = SettleAttack(rules, hit);
        const bool cycleDone = CyclePos >= TGame::kCycleLength;
        CyclePos = cycleDone ? 0 : CyclePos;
        CycleLosses = cycleDone ? 0 : CycleLosses;
        return decided;
    }

    // The next spin's marks and attack.
    void Plan(const TAutoRules& rules, uint32_t marks) {
        Marks = marks;
        Attacking = CycleLosses >= rules.AttackLosses;
        Attacks += Attacking;
        ++Spins;
    }

    // The game these figures stand for, in every field an automatic spin
    // sets but the number.
    void ApplyTo(TGame& game) const {
        game.SpinCount = Spins;
        game.Balance = Balance;
        game.MaxBalance = MaxBalance;
        game.MinBalance = MinBalance;
        game.Stake = Stake;
        game.MaxStakeSeen = MaxStake;
        game.AttackCount = Attacks;
        game.Attacking = Attacking ? 1 : 0;
        game.CyclePos = CyclePos;
        game.CycleLosses = CycleLosses;
        for (int s = 1; s <= TGame::kStreets; ++s)
            game.PlayMarks[s] = static_cast<int32_t>((Marks >> s) & 1u);
    }
};

} // namespace terzine
