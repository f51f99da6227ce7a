// Plays any mix of automatic and manual spins under any 32-bit settings and
// checks the game's invariants after every spin, and that undoing a spin
// restores the game exactly. The sanitizers catch overflow on the way.
#include "core/Game.h"
#include "fuzz/FuzzInput.h"
#include "input/UndoHistory.h"

#include <cstdlib>
#include <cstring>

namespace {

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

bool SameGame(const terzine::TGame& game, const terzine::TGameSnapshot& before) {
    const auto now = terzine::TGameSnapshot::Take(game);
    return std::memcmp(&now, &before, sizeof now) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput in(data, size);
    TFuzzHost host;
    terzine::TRandom rng(in.Take<uint32_t>());
    terzine::TGame game(host, rng);
    game.StopWin = in.Take<int32_t>();
    game.StopLoss = in.Take<int32_t>();
    game.BaseStake = in.Take<int32_t>();
    game.StakeCap = in.Take<int32_t>();
    game.RiskLevel = in.Take<int32_t>();
    game.ResetGame();

    terzine::TUndoHistory undo;
    while (!in.Empty()) {
        const uint8_t op = in.Take<uint8_t>();
        host.Pause = (op & 0x80) != 0;
        if ((op & 0x7F) == 127) {
            game.ResetGame();
            undo.Clear();
            continue;
        }
        const auto before = terzine::TGameSnapshot::Take(game);
        undo.RecordBefore(game);
        game.CurrentNumber = (op & 0x7F) % 37;
        if (op & 0x40) game.ProcessManualSpin();
        else game.ProcessAutoSpin();
        CheckInvariants(game);
        if (in.Take<uint8_t>() == 0xFF) {
            Check(undo.UndoInto(game));
            Check(SameGame(game, before));
        }
    }
    return 0;
}
