#pragma once

// What the files of a run say about the study or sweep behind them: the
// sweep's grid as the partial files and the JSON report hold it, the header
// of a shard's partial file, and the study or sweep rebuilt from merged
// partials.

#include "runfiles/Partial.h"
#include "study/Sweep.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <vector>

namespace terzine {

// The grid as the JSON report and the partial files hold it, and back; the
// latter throws TSweepError or a JSON error for a grid that does not read.
nlohmann::ordered_json SweepGridJson(const TSweepGrid& grid);
TSweepGrid SweepGridFromJson(const nlohmann::json& json);

// The header of the partial file of a shard: every cell's exact figures, in
// grid order, and for a sweep the grid itself, so that only shards of the
// same sweep merge.
TPartialHeader PartialHeader(const TSweepConfig& config, std::vector<TPartialCell> cells,
                             std::chrono::steady_clock::duration elapsed);

// The study or sweep whose shards were merged, and its cells summarised as
// the whole would give them. Throws TPartialError when the grid does not read
// back or disagrees with the cells.
TSweepConfig MergedSweepConfig(const TMergedPartials& merged);
TSweepOutcome MergedSweepOutcome(const TSweepConfig& config, const TMergedPartials& merged);

} // namespace terzine
