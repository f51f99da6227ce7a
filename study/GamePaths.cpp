/*
 * Replays a study's opening games one by one, taking each result from the return value and each
 * balance and stake through a callback.
 */
#include "study/GamePaths.h"

#include <algorithm>

namespace terzine {

std::vector<TGamePath> ReplayFirstGames(const TStudyConfig& config, uint64_t gamesDone) {
    // Sized once, so the reference the callback holds stays valid.
    std::vector<TGamePath> paths(std::min(gamesDone, kPathGames));
    for (uint64_t i = 0; i < paths.size(); ++i) {
        TSpinEnvelope& balance = paths[i].Balance;
        paths[i].Result =
            ReplayStudyGame(config, config.FirstGame + i,
                            [&balance](int64_t b, int64_t stake) { balance.Push(b, stake); });
    }
    return paths;
}

} // namespace terzine
