#include "core/Game.h"

#include "core/StreetDraw.h"
#include "core/Wheel.h"

#include <array>
#include <cstring>

namespace terzine {

void TRunSettings::ApplyTo(TGame& game) const { static_cast<TRunSettings&>(game) = *this; }

TRunSettings TRunSettings::From(const TGame& game) { return game; }

void TGame::ResetGame() {
    SpinCount = 0;
    Balance = 0;
    MaxBalance = 0;
    MinBalance = 0;
    Stake = BaseStake;
    MaxStakeSeen = 0;
    AttackCount = 0;
    Attacking = 0;
    StreetsToPlay = kStreetsToPlay;
    RecentPos = 1;
    Armed = false;
    InRecovery = false;
    RecoveryBalance = 0;
    CycleLength = kCycleLength;
    CyclePos = CycleLength - 1;
    CycleLosses = 0;
}

bool TGame::IsShownAsPlayed(int32_t street) const {
    if (street == 0) return true;
    if (street < 1 || street > kStreets) return false;
    return Attacking == 1 && PlayMarks[street] > 0;
}

void TGame::RecordBalanceExtremes() {
    if (Balance > MaxBalance) MaxBalance = Balance;
    if (Balance < MinBalance) MinBalance = Balance;
}

// ---------------------------------------------------------------------------
// Automatic spins

void TGame::ProcessAutoSpin() {
    SettleAutoSpin();
    ChooseRandomStreets();
    UpdateAutoAttack();
    ++SpinCount;
}

void TGame::ProcessAutoSpin(uint32_t nextStreets) {
    SettleAutoSpin();
    MarkStreets(nextStreets);
    UpdateAutoAttack();
    ++SpinCount;
}

bool TGame::IsAutoHit(int32_t street) const {
    // Only a mark of exactly 1 counts: marks of 2 or more come from the manual
    // procedure and are deliberately not hits here.
    return street != 0 && PlayMarks[street] == 1;
}

inline void TGame::SettleAutoSpin() {
    // The first two spins of a game only prepare marks and never settle.
    if (SpinCount < 2) return;
    ++CyclePos;
    // Whether a spin hits is a coin toss for the branch predictor, so the
    // outcome is applied with masks rather than branches (compilers turn a
    // select feeding the saturating add into a branch).
    const bool hit = IsAutoHit(TerzinaOf(CurrentNumber));
    CycleLosses += !hit;
    if (Attacking > 0) {
        const int64_t stake = Stake;
        const int64_t onHit = -static_cast<int64_t>(hit);
        Balance = SaturatingAdd(Balance, -stake * StreetsToPlay);
        Balance = SaturatingAdd(Balance, (stake * kPayoutMultiple) & onHit);
        const bool behind = Balance < 0;
        int64_t raised = behind ? stake + 2 : stake;
        raised = raised > StakeCap ? StakeCap : raised;
        const int64_t lowered = (behind && stake > 1) ? stake - 1 : stake;
        Stake = lowered ^ ((raised ^ lowered) & onHit);
    }
    if (CyclePos >= CycleLength) {
        CyclePos = 0;
        CycleLosses = 0;
    }
    RecordBalanceExtremes();
    if (Balance > 0) Stake = BaseStake;
}

// The marks of four streets for each nibble of a street mask: three copies
// of 16 bytes replace twelve shift-and-store steps on every automatic spin.
constexpr auto kNibbleMarks = [] {
    std::array<std::array<int32_t, 4>, 16> table{};
    for (uint32_t nibble = 0; nibble < 16; ++nibble)
        for (uint32_t bit = 0; bit < 4; ++bit) table[nibble][bit] = static_cast<int32_t>((nibble >> bit) & 1u);
    return table;
}();

void TGame::ChooseRandomStreets() {
    if (!StreetDrawer || StreetDrawerCount != StreetsToPlay) {
        StreetDrawer = StreetDrawerFor(StreetsToPlay);
        StreetDrawerCount = StreetsToPlay;
    }
    MarkStreets(StreetDrawer(Rng));
}

void TGame::MarkStreets(uint32_t streets) {
    for (int quarter = 0; quarter < 3; ++quarter)
        std::memcpy(&PlayMarks[1 + 4 * quarter], kNibbleMarks[(streets >> (4 * quarter)) & 0xFu].data(),
                    sizeof(int32_t) * 4);
}

void TGame::UpdateAutoAttack() {
    // Computed in 64 bits: 10 - RiskLevel overflows 32 bits for the lowest
    // risk levels a settings file can hold.
    if (CycleLosses < kRiskThresholdBase - RiskLevel) {
        Attacking = 0;
    } else {
        Attacking = 1;
        if (Host.PauseOnAttack()) Host.StopRun();
    }
    if (Attacking == 1) ++AttackCount;
    if (Stake > MaxStakeSeen) MaxStakeSeen = Stake;
}

// ---------------------------------------------------------------------------
// Manual spins

void TGame::ProcessManualSpin() {
    SettleManualSpin();
    MarkRecentStreets();
    UpdateManualAttack();
    ComputeManualStake();
    // A game played by hand keeps its figures too, as an automatic one does.
    RecordBalanceExtremes();
    if (Attacking == 1) ++AttackCount;
    ++SpinCount;
}

void TGame::StartRecoveryWindowStep() {
    if (CyclePos == 0) {
        CyclePos = CycleLength;
        CycleLosses = 0;
    }
    --CyclePos;
}

void TGame::SettleManualSpin() {
    if (Attacking <= 0) return;
    if (InRecovery) StartRecoveryWindowStep();

    const int32_t street = TerzinaOf(CurrentNumber);
    const int64_t cost = Stake * StreetsToPlay;
    Balance = SaturatingAdd(Balance, -cost);
    if (InRecovery) RecoveryBalance = SaturatingAdd(RecoveryBalance, -cost);

    if (IsShownAsPlayed(street)) {
        // The zero counts as a hit that pays nothing.
        if (street != 0) {
            const int64_t payout = Stake * kPayoutMultiple;
            Balance = SaturatingAdd(Balance, payout);
            if (InRecovery) RecoveryBalance = SaturatingAdd(RecoveryBalance, payout);
        }
        if (InRecovery) Stake += 2;
    } else {
        if (InRecovery) {
            ++CycleLosses;
        } else {
            // The lost spin opens the recovery phase and is its first debt.
            CycleLosses = 0;
            CyclePos = CycleLength - 1;
            InRecovery = true;
            RecoveryBalance = SaturatingAdd(RecoveryBalance, -cost);
        }
        if (Host.PauseOnAttack()) Host.Alert("Imposta i colpi di recupero");
        if (Stake > 0) --Stake;
    }

    if (InRecovery) {
        if (RecoveryBalance > 0) {
            RecoveryBalance = 0;
            InRecovery = false;
        }
        if (Stake > StakeCap) {
            RecoveryBalance = 0;
            InRecovery = false;
        }
    }
}

// The ring slots in scan order for each starting slot 1..12: the start,
// then backwards, wrapping from 1 to 12.
constexpr auto kScanOrder = [] {
    std::array<std::array<uint8_t, TGame::kStreets>, TGame::kStreets + 1> order{};
    for (int start = 1; start <= TGame::kStreets; ++start)
        for (int visit = 0; visit < TGame::kStreets; ++visit)
            order[start][visit] = static_cast<uint8_t>((start - 1 - visit + 2 * TGame::kStreets) % TGame::kStreets + 1);
    return order;
}();

void TGame::MarkRecentStreets() {
    RecentStreets[RecentPos] = TerzinaOf(CurrentNumber);
    RecentPos = RecentPos >= kStreets ? 1 : RecentPos + 1;

    // Visit the oldest entry first, then from the newest backwards, until
    // enough distinct streets are found or all twelve slots were visited.
    // Street counts 0..12 are held as nibbles of one word. Most rings hold
    // fewer distinct streets than are needed, so the whole ring is counted
    // first, without branches; only a ring that reaches the target is
    // scanned again with the stopping rule.
    const uint8_t* order = kScanOrder[RecentPos].data();
    uint64_t counts = 0;
    uint32_t seen = 0;
    for (int visit = 0; visit < kStreets; ++visit) {
        const auto street = static_cast<uint32_t>(RecentStreets[order[visit]]);
        counts += uint64_t{1} << (4 * street);
        seen |= 1u << street;
    }
    const int32_t distinct = __builtin_popcount(seen & ~1u);
    // The scan stops right after a new street brings the count to the
    // target, so even a target of 0 or less counts the first street found.
    const int32_t target = StreetsToPlay > 1 ? StreetsToPlay : 1;
    if (distinct >= target) counts = CountRecentStreetsUntil(order, target);
    for (int s = 1; s <= kStreets; ++s) PlayMarks[s] = static_cast<int32_t>((counts >> (4 * s)) & 0xFu);
}

uint64_t TGame::CountRecentStreetsUntil(const uint8_t* order, int32_t target) const {
    uint64_t counts = 0;
    uint32_t seen = 0;
    int32_t distinct = 0;
    for (int visit = 0; visit < kStreets && distinct < target; ++visit) {
        const auto street = static_cast<uint32_t>(RecentStreets[order[visit]]);
        if (street == 0) continue;
        counts += uint64_t{1} << (4 * street);
        distinct += static_cast<int32_t>(~(seen >> street) & 1u);
        seen |= 1u << street;
    }
    return counts;
}

void TGame::UpdateManualAttack() {
    int32_t found = 0;
    for (int s = 1; s <= kStreets; ++s) found += PlayMarks[s] > 0;
    if (Attacking > 0) {
        Attacking = 0;
        Armed = false;
    }
    if (found >= StreetsToPlay && !Armed) {
        if (Host.PauseOnAttack()) Host.StopRun();
        Armed = true;
        Attacking = 1;
    }
}

void TGame::ComputeManualStake() {
    if (Attacking <= 0) return;
    if (!InRecovery) Stake = BaseStake;
    if (RecoveryBalance < 0 && Stake <= 0) Stake = 1;
    if (Stake > MaxStakeSeen) MaxStakeSeen = Stake;
}

} // namespace terzine
