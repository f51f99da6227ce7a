#pragma once

// The exact figures of one automatic game on random spins: the probability of
// every reachable state is carried forward spin by spin, in double precision,
// instead of sampling games. Every settled spin hits with probability 27/37
// whichever nine streets are marked, so a game is a Markov chain on its
// balance, stake and cycle counters. Once the living games keep the shape of
// their spread from one cycle to the next, every later cycle only scales it,
// and the cycles left are summed instead of played.

#include "core/ExactAnswer.h"
#include "core/Method.h"
#include "core/RunSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

// The chain of these settings would not fit in memory; the message names the
// limit.
struct TExactTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why the manual method has no exact answer, in one line.
extern const char* const kManualHasNoExactAnswer;

// The most memory the chain may take.
constexpr uint64_t kExactMemoryLimit = uint64_t{1} << 30;

// Throws TExactTooLarge when SolveExact would refuse these settings.
void CheckExactFits(const TRunSettings& settings, uint64_t maxSpins);

// What the chain of some settings takes: its states and its memory, in
// bytes, over kExactMemoryLimit for a chain SolveExact refuses. Both are 0
// when the answer needs no chain.
struct TExactSize {
    double States = 0;
    double Bytes = 0;
};
TExactSize ExactSize(const TRunSettings& settings, uint64_t maxSpins);

using TExactProgress = std::function<void(uint64_t spinsDone)>;

// Solves the chain for up to `maxSpins` spins (fewer when no game can still be
// going, and the settled cycles summed). Returns nothing once `stop` is raised; throws
// TExactTooLarge before allocating anything when the chain would need more than kExactMemoryLimit.
// `progress`, when given, is called now and then with the spins done.
std::optional<TExactAnswer> SolveExact(const TRunSettings& settings, uint64_t maxSpins,
                                       const std::atomic<bool>& stop,
                                       const TExactProgress& progress = {});

// The exact answer for a study's settings, spins and method, or why there is
// none: the manual method, a chain too large, or `whyStopped` once `stop`
// is raised.
TExactBeside ExactBeside(const TRunSettings& settings, uint64_t maxSpins, TMethod method,
                         const std::atomic<bool>& stop, const char* whyStopped = "interrupted");

} // namespace terzine
