#pragma once

// The first games of a study replayed spin by spin from their streams, for
// the chart of the balance paths: a study keeps only figures, and the paths
// of a few games are cheap to play again.

#include "input/SpinEnvelope.h"
#include "study/Study.h"

#include <cstdint>
#include <vector>

namespace terzine {

// One game of a study replayed from its stream, for the chart of the
// balance paths.
struct TGamePath {
    TGameResult Result;
    TSpinEnvelope Balance;
};

// The games whose paths a study page draws.
inline constexpr uint64_t kPathGames = 50;

// The first kPathGames games of the study (of its shard, of its games done
// when interrupted), each replayed from its own stream.
std::vector<TGamePath> ReplayFirstGames(const TStudyConfig& config, uint64_t gamesDone);

} // namespace terzine
