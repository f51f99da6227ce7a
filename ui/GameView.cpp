/*
 * Copies a game's figures for painting and turns a stored 64-bit value into a position that a
 * control can show.
 */
#include "ui/GameView.h"

#include <algorithm>

namespace terzine {

TFiguresView TFiguresView::Of(const TGame& game) {
    TFiguresView view;
    view.SpinCount = game.SpinCount;
    view.Balance = game.Balance;
    view.MaxBalance = game.MaxBalance;
    view.MinBalance = game.MinBalance;
    view.MaxStakeSeen = game.MaxStakeSeen;
    view.AttackCount = game.AttackCount;
    view.Stake = game.Stake;
    for (int32_t street = 1; street <= TGame::kStreets; ++street)
        view.Played[street] = game.IsShownAsPlayed(street);
    return view;
}

int32_t ControlPosition(int64_t value, int32_t minimum, int32_t maximum) {
    // 65541 gives 5; 40000 wraps to -25536, which a range of 0 to 100 then shows as 0.
    const auto position = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    return std::clamp<int32_t>(position, minimum, maximum);
}

} // namespace terzine
