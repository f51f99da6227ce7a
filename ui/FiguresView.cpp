// Copies a game's figures for the main window's display.
#include "ui/FiguresView.h"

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

} // namespace terzine
