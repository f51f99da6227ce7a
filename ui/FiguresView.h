// The main window's copy of the game figures it paints, apart from the
// window itself, so the copying can be read and changed on its own.
#pragma once

#include "core/Game.h"

#include <cstdint>

namespace terzine {

// What the figures display shows of a game, copied at every refresh. The
// screen is painted at most once a frame from this copy, so it always shows
// the game as the last refresh left it, never a spin half processed (a
// manual spin can stop in a message box between its settlement and its
// refresh).
struct TFiguresView {
    int64_t SpinCount = 0;
    int64_t Balance = 0;
    int64_t MaxBalance = 0;
    int64_t MinBalance = 0;
    int64_t MaxStakeSeen = 0;
    int64_t AttackCount = 0;
    int64_t Stake = 0;
    bool Played[TGame::kStreets + 1] = {}; // indexed 1..12

    static TFiguresView Of(const TGame& game);
};

} // namespace terzine
