#pragma once

#include "core/Game.h"

#include <cstdint>

namespace terzine {

// About one frame of a 60 Hz screen: windows paint at most this often,
// however fast the spins come.
inline constexpr int kFrameMilliseconds = 16;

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

// The position that an up-down control shows for a stored value: the low 16
// bits taken as a signed number, kept within the control's range.
int32_t ControlPosition(int64_t value, int32_t minimum, int32_t maximum);

} // namespace terzine
