#include "input/UndoHistory.h"

namespace terzine {
namespace {

enum : uint8_t { kArmed = 1, kInRecovery = 2 };

void PackNibbles(const int32_t (&values)[TGame::kStreets + 1], uint8_t (&packed)[6]) {
    for (int i = 0; i < 6; ++i)
        packed[i] = static_cast<uint8_t>((values[2 * i + 1] & 0xF) | (values[2 * i + 2] & 0xF) << 4);
}

void UnpackNibbles(const uint8_t (&packed)[6], int32_t (&values)[TGame::kStreets + 1]) {
    for (int i = 0; i < 6; ++i) {
        values[2 * i + 1] = packed[i] & 0xF;
        values[2 * i + 2] = packed[i] >> 4;
    }
}

} // namespace

TGameSnapshot TGameSnapshot::Take(const TGame& g) {
    TGameSnapshot s{};
    s.SpinCount = g.SpinCount;
    s.Balance = g.Balance;
    s.MaxBalance = g.MaxBalance;
    s.MinBalance = g.MinBalance;
    s.Stake = g.Stake;
    s.MaxStakeSeen = g.MaxStakeSeen;
    s.AttackCount = g.AttackCount;
    s.RecoveryBalance = g.RecoveryBalance;
    s.CurrentNumber = g.CurrentNumber;
    s.Attacking = g.Attacking;
    s.StreetsToPlay = g.StreetsToPlay;
    s.RecentPos = g.RecentPos;
    s.CycleLength = g.CycleLength;
    s.CyclePos = g.CyclePos;
    s.CycleLosses = g.CycleLosses;
    PackNibbles(g.PlayMarks, s.PlayMarks);
    PackNibbles(g.RecentStreets, s.RecentStreets);
    s.Flags = static_cast<uint8_t>((g.Armed ? kArmed : 0) | (g.InRecovery ? kInRecovery : 0));
    return s;
}

void TGameSnapshot::RestoreInto(TGame& g) const {
    g.SpinCount = SpinCount;
    g.Balance = Balance;
    g.MaxBalance = MaxBalance;
    g.MinBalance = MinBalance;
    g.Stake = Stake;
    g.MaxStakeSeen = MaxStakeSeen;
    g.AttackCount = AttackCount;
    g.RecoveryBalance = RecoveryBalance;
    g.CurrentNumber = CurrentNumber;
    g.Attacking = Attacking;
    g.StreetsToPlay = StreetsToPlay;
    g.RecentPos = RecentPos;
    g.CycleLength = CycleLength;
    g.CyclePos = CyclePos;
    g.CycleLosses = CycleLosses;
    UnpackNibbles(PlayMarks, g.PlayMarks);
    UnpackNibbles(RecentStreets, g.RecentStreets);
    g.Armed = (Flags & kArmed) != 0;
    g.InRecovery = (Flags & kInRecovery) != 0;
}

bool TUndoHistory::UndoInto(TGame& game) {
    if (Snapshots.empty()) return false;
    Snapshots.back().RestoreInto(game);
    Snapshots.pop_back();
    return true;
}

} // namespace terzine
