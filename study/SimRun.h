#pragma once

#include "core/Game.h"
#include "core/GameEnd.h"
#include "core/Method.h"

#include <cstdint>
#include <optional>

namespace terzine {

// Stop-win is tested before stop-loss, as the figures display does; both can
// hold at once when the levels overlap.
std::optional<TGameEnd> StopReached(const TGame& game);

// An automatic run on random spins: `spins` spins, each the number drawn as
// RandomInt(37) and then the streets drawn for the next spin, from a
// generator seeded `seed`, played on `game` from the state ResetGame leaves.
// Unless `ignoreStops`, the run ends on the first spin that reaches a stop
// level. Returns how the run ended (Unfinished when its spins ran out) and leaves the game as its last spin left
// it: what playing the game spin by spin gives, much faster.
TGameEnd PlayAutoRandomRun(TGame& game, uint32_t seed, uint64_t spins, bool ignoreStops);

// What the coming spin stakes if it is settled while attacked (stake times
// streets): the amount a study adds to a game's "staked". Automatic spins
// settle only from the third spin of a game on.
inline int64_t StakeOfNextSpin(const TGame& game, TMethod method) {
    const bool settled = method == TMethod::Manual || game.SpinCount >= 2;
    return settled && game.Attacking > 0 ? game.Stake * game.StreetsToPlay : 0;
}

// A game without a window: no pause on attack, messages are not shown.
class TQuietHost final : public TGameHost {
  public:
    void StopRun() override {}
    bool PauseOnAttack() override { return false; }
    void Alert(const char*) override {}
};

} // namespace terzine
