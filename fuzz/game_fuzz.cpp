// Plays any mix of drawn, file and manual spins under any 32-bit settings,
// with settings changes, re-seeding, new games and cleared lists between
// them, and checks the game's invariants after every spin, and that undo
// gives back exactly the game each spin found. The sanitizers catch overflow
// on the way.
#include "core/Game.h"
#include "fuzz/FuzzInput.h"
#include "input/SpinHistory.h"
#include "input/UndoHistory.h"

#include <cstdlib>
#include <vector>

namespace {

using terzine::TGameSnapshot;
using terzine::TSpinKind;

class TFuzzHost final : public terzine::TGameHost {
public:
    void StopRun() override {}
    bool PauseOnAttack() override { return Pause; }
    void Alert(const char*) override {}
    bool Pause = false;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const terzine::TGame& g) {
    Check(g.Attacking == 0 || g.Attacking == 1);
    Check(g.RecentPos >= 1 && g.RecentPos <= 12);
    Check(g.MinBalance <= 0 && g.MaxBalance >= 0);
    for (int s = 1; s <= 12; ++s) {
        Check(g.RecentStreets[s] >= 0 && g.RecentStreets[s] <= 12);
        Check(g.PlayMarks[s] >= 0 && g.PlayMarks[s] <= 12);
    }
}

struct TFuzzGame {
    TFuzzHost Host;
    terzine::TRandom Rng;
    terzine::TGame Game{Host, Rng};
    terzine::TSpinHistory Spins;
    // Short stretches between checkpoints, so that short inputs cross many.
    terzine::TUndoHistory Undo{3};
    std::vector<TGameSnapshot> Before; // the game each listed spin found

    void Spin(uint8_t op) {
        const auto kind = static_cast<TSpinKind>(op % 3);
        const int32_t number = kind == TSpinKind::Drawn ? static_cast<int32_t>(Rng.RandomInt(37)) : op % 37;
        Before.push_back(TGameSnapshot::Take(Game));
        Undo.RecordBefore(Spins.NumberCount(), Game, Rng, kind);
        Game.CurrentNumber = number;
        Spins.ListSpin(number, kind);
        if (kind == TSpinKind::Manual) Game.ProcessManualSpin();
        else Game.ProcessAutoSpin();
        Undo.RecordAfter(Game, Rng);
        CheckInvariants(Game);
    }

    void UndoNewest() {
        if (Before.empty()) {
            Check(!Undo.UndoInto(Game, Spins));
            return;
        }
        const int32_t settings[] = {Game.BaseStake, Game.StakeCap, Game.RiskLevel};
        const uint32_t seed = Rng.GetSeed();
        Check(Undo.UndoInto(Game, Spins));
        Spins.RemoveNewest();
        Check(TGameSnapshot::Take(Game) == Before.back());
        Before.pop_back();
        // Undo rewinds neither the settings nor the generator.
        Check(Game.BaseStake == settings[0] && Game.StakeCap == settings[1] && Game.RiskLevel == settings[2]);
        Check(Rng.GetSeed() == seed);
    }

    void ClearNumbers() {
        Spins.ClearNumbers();
        Undo.Clear();
        Before.clear();
    }
};

// Enough spins to cross dozens of undo checkpoints; more would only make
// each input slower without reaching new states.
constexpr size_t kMaxSpinsPerInput = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput in(data, size);
    TFuzzGame f;
    f.Rng.SetSeed(in.Take<uint32_t>());
    f.Game.StopWin = in.Take<int32_t>();
    f.Game.StopLoss = in.Take<int32_t>();
    f.Game.BaseStake = in.Take<int32_t>();
    f.Game.StakeCap = in.Take<int32_t>();
    f.Game.RiskLevel = in.Take<int32_t>();
    f.Game.ResetGame();

    while (!in.Empty() && f.Before.size() < kMaxSpinsPerInput) {
        const uint8_t op = in.Take<uint8_t>();
        f.Host.Pause = (op & 0x80) != 0;
        switch (op & 0x7F) {
        case 120: f.UndoNewest(); break;
        case 121: f.ClearNumbers(); break;
        case 122: f.Game.ResetGame(); break; // a new game without clearing the list
        case 123: f.Rng.SetSeed(in.Take<uint32_t>()); break;
        case 124: f.Game.BaseStake = in.Take<int32_t>(); break;
        case 125: f.Game.StakeCap = in.Take<int32_t>(); break;
        case 126: f.Game.RiskLevel = in.Take<int32_t>(); break;
        case 127: // a stretch of spins, to cross checkpoints
            for (int i = 0; i < 16; ++i) f.Spin(static_cast<uint8_t>(i * 7));
            break;
        default: f.Spin(op & 0x7F);
        }
    }
    // Everything unwinds back to the first listed spin.
    while (!f.Before.empty()) f.UndoNewest();
    return 0;
}
