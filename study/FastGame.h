#pragma once

// The study's own way of playing automatic games: the same rules as TGame's
// ProcessAutoSpin, with only the figures a game result needs, and several
// games advanced in turn on one thread. Each game's stream is computed eight
// spins at a time with vector instructions where the processor has them;
// spins of independent games placed side by side let the processor work on
// one game while another waits on its own chain of figures.

#include "study/SimRun.h"
#include "study/StudyStats.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace terzine {

// How the games' streams are computed: the fastest way this processor has,
// or the way every processor has (so that both can be compared with the
// plain game).
enum class TStreamPath { Fastest, Portable };

struct TAutoGamesRequest {
    TRunSettings Settings;
    uint64_t MaxSpins = 0;
    uint64_t StudySeed = 0;
    uint64_t FirstGame = 0; // absolute index of the first game
    uint64_t Games = 0;
    TStreamPath Path = TStreamPath::Fastest;
};

// Plays games FirstGame .. FirstGame+Games-1, each exactly as PlayStudyGame
// plays it with the automatic method, and appends to `results`, in game
// order, every game before the first one that `stop` cut short. Returns
// whether all the games were played. Meant for a chunk of a study: every
// result is held until the call returns.
bool PlayAutoGames(const TAutoGamesRequest& request, const std::atomic<bool>& stop,
                   std::vector<TGameResult>& results);

} // namespace terzine
