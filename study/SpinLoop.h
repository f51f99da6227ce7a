#pragma once

// The spin loop of a game played spin by spin away from the window: a
// single run of terzine-sim, whatever its spins come from, and a study's game
// played on its stream. Written once, so that a run replaying a study's game
// plays the spins, stakes and stops the study counted.

#include "core/Game.h"
#include "core/GameEnd.h"
#include "core/Method.h"
#include "core/Saturating.h"
#include "study/SimRun.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace terzine {

// A spin to play: its number and, for an automatic spin played on a stream,
// the streets drawn for the next spin; without them the game draws its own.
struct TLoopSpin {
    int32_t Number = 0;
    std::optional<uint32_t> Streets;
};

// How the loop ended.
struct TLoopEnd {
    // The stop level reached; none when the spins ran out.
    std::optional<TGameEnd> Stop;
    // What the spins staked as they were settled, as a study sums it.
    int64_t Staked = 0;
};

// The manual procedure draws nothing: it takes only the spin's number.
inline void ProcessSpin(TGame& game, TMethod method, std::optional<uint32_t> streets) {
    if (method == TMethod::Manual)
        game.ProcessManualSpin();
    else if (streets)
        game.ProcessAutoSpin(*streets);
    else
        game.ProcessAutoSpin();
}

// Plays the spins `nextSpin(spin)` gives (it fills `spin` and returns true,
// or returns false once they run out) until one reaches a stop level, unless
// `ignoreStops`. The source fills a spin in place rather than returning an
// optional one, which keeps a generator's draw inlined in the loop: the
// single run's manual spins take a third less time so.
// `onSpin(game, stakePlayed)` follows every spin, with the stake the balance
// chart shows for it: the stake of an attacked spin, else 0.
template <typename TNextSpin, typename TOnSpin>
TLoopEnd PlaySpins(TGame& game, TMethod method, bool ignoreStops, TNextSpin&& nextSpin,
                   TOnSpin&& onSpin) {
    // Kept in locals, not in the returned struct, so that they stay in
    // registers across the spin's out-of-line call.
    int64_t staked = 0;
    std::optional<TGameEnd> stop;
    TLoopSpin spin;
    while (nextSpin(spin)) {
        game.CurrentNumber = spin.Number;
        staked = SaturatingAdd(staked, StakeOfNextSpin(game, method));
        const int64_t stakePlayed = game.Attacking ? game.Stake : 0;
        ProcessSpin(game, method, spin.Streets);
        onSpin(std::as_const(game), stakePlayed);
        if (!ignoreStops && (stop = StopReached(game))) break;
    }
    return {stop, staked};
}

} // namespace terzine
