#pragma once

// A share of a study's games, for running one study on several machines.

#include <cstdint>
#include <string>

namespace terzine {

// Shard `index` of `count` plays games [First, End): the shards of one study
// cover its games once each, in order, and differ in size by one game at
// most. Empty when there are more shards than games.
struct TShardRange {
    uint64_t First = 0;
    uint64_t End = 0;
};

// Shard `Index` of `Count` of a study, and the games it plays.
struct TShard {
    uint64_t Index = 0;
    uint64_t Count = 1;
    TShardRange Games;
};

// index < count; computed in 128 bits, so any count of games up to 2^64 - 1
// is split without overflow.
inline TShardRange ShardGames(uint64_t index, uint64_t count, uint64_t games) {
    __extension__ typedef unsigned __int128 TWide;
    const auto boundary = [&](uint64_t k) {
        return static_cast<uint64_t>(TWide{k} * games / count);
    };
    return {boundary(index), boundary(index + 1)};
}

// "INDEX/COUNT": how --shard takes a shard and how every report and message
// names one.
inline std::string ShardText(uint64_t index, uint64_t count) {
    std::string text = std::to_string(index);
    text += '/';
    text += std::to_string(count);
    return text;
}

inline std::string ShardText(const TShard& shard) {
    return ShardText(shard.Index, shard.Count);
}

} // namespace terzine
