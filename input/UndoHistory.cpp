/*
 * Undoes spins by replaying them rather than by storing the game before each one. RecordBefore and
 * RecordAfter must bracket a spin: the first compares the game, settings and seed with what was
 * last recorded, and keeps a checkpoint or a small mark only for what a replay could not work out.
 * UndoInto takes the last checkpoint, plays the spins after it again on a scratch game and
 * restores the result. Checkpoints and marks stay in ascending index order, which the searches and
 * the trimming rely on.
 */
#include "input/UndoHistory.h"

#include <algorithm>

namespace terzine {
namespace {

enum : uint8_t { kArmed = 1, kInRecovery = 2 };

// Entry 0 is not kept. Odd entries take the low nibble and even ones the high: entries 1 and 2
// holding 3 and 12 become 0xC3.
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

TPlaySettings TPlaySettings::Of(const TGame& game) {
    TPlaySettings play;
    for (const TSettingInfo& info : kSettings)
        if (info.SteersPlay) play.Values.*info.Member = game.*info.Member;
    return play;
}

void TPlaySettings::ApplyTo(TGame& game) const {
    for (const TSettingInfo& info : kSettings)
        if (info.SteersPlay) game.*info.Member = Values.*info.Member;
}

// Index 0 always gets a checkpoint, since 0 is a multiple of any interval, so a replay has
// somewhere to start. The interval itself must not be zero.
void TUndoHistory::RecordBefore(size_t index, const TGame& game, const TRandom& rng, TSpinKind kind) {
    const TGameSnapshot now = TGameSnapshot::Take(game);
    const TPlaySettings settings = TPlaySettings::Of(game);
    if (!HaveAfter || index % CheckpointSpins == 0 || !(now == After)) {
        Checkpoints.push_back({index, now, rng.GetSeed(), settings});
    } else {
        if (!(settings == Settings)) SettingsMarks.push_back({index, settings});
        // The seed a replay would arrive at by itself: the one the last spin left, moved on once
        // if this number was drawn. Only a different seed needs a mark. Replay has to follow the
        // same rule.
        TRandom chain(AfterSeed);
        if (kind == TSpinKind::Drawn) chain.Advance();
        if (rng.GetSeed() != chain.GetSeed()) SeedMarks.push_back({index, rng.GetSeed()});
    }
    Settings = settings;
}

void TUndoHistory::RecordAfter(const TGame& game, const TRandom& rng) {
    After = TGameSnapshot::Take(game);
    AfterSeed = rng.GetSeed();
    HaveAfter = true;
}

// Must run while the newest spin is still in the history. With three spins and one checkpoint at
// 0, newest is 2, so spins 0 and 1 are replayed.
bool TUndoHistory::UndoInto(TGame& game, const TSpinHistory& spins) {
    if (spins.NumberCount() == 0 || Checkpoints.empty()) return false;
    const size_t newest = spins.NumberCount() - 1;
    const TCheckpoint& from = Checkpoints.back();
    const TGameSnapshot before = from.Index == newest ? from.Game : Replay(from, newest, spins);
    before.RestoreInto(game);
    // May remove the checkpoint that `from` refers to, so it comes after the last use of it.
    ForgetFrom(newest);
    // The window's generator is not rewound, so the next spin starts from a
    // checkpoint of its own.
    HaveAfter = false;
    return true;
}

// Marks count from the start of the number list, so they must go when that list restarts. Settings
// may stay stale: with HaveAfter false the next spin takes a full checkpoint and overwrites it.
void TUndoHistory::Clear() {
    Checkpoints.clear();
    SeedMarks.clear();
    SettingsMarks.clear();
    HaveAfter = false;
}

size_t TUndoHistory::MemoryBytes() const {
    return Checkpoints.capacity() * sizeof(TCheckpoint) + SeedMarks.capacity() * sizeof(TSeedMark) +
           SettingsMarks.capacity() * sizeof(TSettingsMark);
}

namespace {

// A replay shows nothing and stops nothing: its messages were seen when the
// spins were first played.
class TSilentHost final : public TGameHost {
public:
    void StopRun() override {}
    bool PauseOnAttack() override { return false; }
    void Alert(const char*) override {}
};

template <typename T> void PopFrom(std::vector<T>& marks, size_t index) {
    while (!marks.empty() && marks.back().Index >= index) marks.pop_back();
}

// The first mark at or after `index`.
template <typename T> typename std::vector<T>::const_iterator FirstFrom(const std::vector<T>& marks, size_t index) {
    return std::lower_bound(marks.begin(), marks.end(), index,
                            [](const T& mark, size_t i) { return mark.Index < i; });
}

} // namespace

void TUndoHistory::ForgetFrom(size_t index) {
    PopFrom(Checkpoints, index);
    PopFrom(SeedMarks, index);
    PopFrom(SettingsMarks, index);
}

TGameSnapshot TUndoHistory::Replay(const TCheckpoint& from, size_t to, const TSpinHistory& spins) const {
    TSilentHost host;
    TRandom rng(from.Seed);
    TGame game(host, rng);
    from.Settings.ApplyTo(game);
    from.Game.RestoreInto(game);
    // The checkpoint already carries the seed and settings of its own spin, so marks matter from
    // the next one on.
    auto seedMark = FirstFrom(SeedMarks, from.Index + 1);
    auto settingsMark = FirstFrom(SettingsMarks, from.Index + 1);
    for (size_t i = from.Index; i < to; ++i) {
        const TSpinKind kind = spins.KindInOrder(i);
        if (i > from.Index) {
            if (settingsMark != SettingsMarks.end() && settingsMark->Index == i) (settingsMark++)->Settings.ApplyTo(game);
            // A marked seed was taken after the draw, so it replaces the advance rather than
            // preceding it.
            if (seedMark != SeedMarks.end() && seedMark->Index == i) rng.SetSeed((seedMark++)->Seed);
            else if (kind == TSpinKind::Drawn) rng.Advance();
        }
        // The number comes from the history; the advance above only moves the generator past the
        // draw.
        game.CurrentNumber = spins.NumberInOrder(i);
        if (kind == TSpinKind::Manual) game.ProcessManualSpin();
        else game.ProcessAutoSpin();
    }
    return TGameSnapshot::Take(game);
}

} // namespace terzine
