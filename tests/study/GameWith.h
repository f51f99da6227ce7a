#pragma once

// A made-up game for tests of the study's figures that need only its net.

#include "study/StudyStats.h"

#include <cstdint>

namespace terzine {

// A game with only its final balance and its total stake set.
inline TGameResult GameWith(int64_t balance, int64_t staked) {
    TGameResult game;
    game.Balance = balance;
    game.Staked = staked;
    return game;
}

} // namespace terzine
