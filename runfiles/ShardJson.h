#pragma once

// A shard as every JSON output holds it: the reports of a sharded study or
// sweep and the partial files that merge reads back.

#include "study/Shard.h"

#include <nlohmann/json.hpp>

namespace terzine {

inline nlohmann::ordered_json ShardJson(const TShard& shard) {
    return {{"index", shard.Index},
            {"count", shard.Count},
            {"first_game", shard.Games.First},
            {"end_game", shard.Games.End}};
}

} // namespace terzine
