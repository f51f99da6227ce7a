#include "study/SimRun.h"

#include "core/StreetDraw.h"
#include "core/Wheel.h"
#include "study/AutoFigures.h"

#include <array>

namespace terzine {

std::optional<TGameEnd> StopReached(const TGame& game) {
    const bool won = HasReachedStopWin(game);
    const bool lost = HasReachedStopLoss(game);
    if (won && lost) return TGameEnd::WonAndLost;
    if (won) return TGameEnd::Won;
    if (lost) return TGameEnd::Lost;
    return std::nullopt;
}

namespace {

// Spins drawn ahead of the game at a time.
constexpr size_t kSpinsDrawnAtOnce = 256;

struct TBlockPlayed {
    size_t Spins = 0;
    bool Stopped = false; // the last spin played reached a stop level
};

// Plays spins[0 .. n-1], or up to the first that reaches a stop level unless
// the stops are ignored.
TBlockPlayed PlayDrawnSpins(TAutoFigures& figures, const TAutoRules& rules, const TDrawnSpin* spins,
                            size_t n, bool ignoreStops) {
    TAutoFigures played = figures; // in registers for the whole block
    TBlockPlayed block;
    while (block.Spins < n && !block.Stopped) {
        const TDrawnSpin& spin = spins[block.Spins++];
        const auto street = static_cast<uint32_t>(TerzinaOf(spin.Number));
        // The figures count street s with bit s, the draws with bit s-1.
        block.Stopped = played.Spin(rules, street, spin.Streets << 1) && !ignoreStops;
    }
    figures = played;
    return block;
}

} // namespace

TGameEnd PlayAutoRandomRun(TGame& game, uint32_t seed, uint64_t spins, bool ignoreStops) {
    const TAutoRules rules(TRunSettings::From(game), spins);
    TAutoFigures figures = TAutoFigures::AtStart(rules);
    TAutoSpinDraws draws(seed, TGame::kStreetsToPlay);
    std::array<TDrawnSpin, kSpinsDrawnAtOnce> block;
    TBlockPlayed played;
    for (uint64_t left = spins; left > 0 && !played.Stopped; left -= played.Spins) {
        const size_t count = left < block.size() ? static_cast<size_t>(left) : block.size();
        draws.Draw(block.data(), count);
        played = PlayDrawnSpins(figures, rules, block.data(), count, ignoreStops);
        game.CurrentNumber = block[played.Spins - 1].Number;
    }
    figures.ApplyTo(game);
    return played.Stopped ? *StopReached(game) : TGameEnd::Unfinished;
}

} // namespace terzine
