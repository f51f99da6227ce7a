#include "study/GameStream.h"

namespace terzine {

namespace {

constexpr int kPhiloxRounds = 10;
constexpr uint32_t kMultiplier0 = 0xD2511F53;
constexpr uint32_t kMultiplier1 = 0xCD9E8D57;
constexpr uint32_t kBump0 = 0x9E3779B9; // the golden ratio's fraction
constexpr uint32_t kBump1 = 0xBB67AE85; // sqrt(3) - 1's fraction

TPhiloxBlock PhiloxRound(const TPhiloxBlock& c, const std::array<uint32_t, 2>& key) {
    const uint64_t product0 = uint64_t{kMultiplier0} * c[0];
    const uint64_t product1 = uint64_t{kMultiplier1} * c[2];
    return {static_cast<uint32_t>(product1 >> 32) ^ c[1] ^ key[0], static_cast<uint32_t>(product1),
            static_cast<uint32_t>(product0 >> 32) ^ c[3] ^ key[1], static_cast<uint32_t>(product0)};
}

} // namespace

// Plain 32-bit arithmetic with 64-bit products, the same on every processor
// (the reference headers refuse 32-bit WebAssembly); the known answers and
// the vector form (study/StreamBatch.h) are tested against it.
TPhiloxBlock Philox4x32(const std::array<uint32_t, 4>& counter,
                        const std::array<uint32_t, 2>& key) {
    TPhiloxBlock block = counter;
    std::array<uint32_t, 2> roundKey = key;
    for (int round = 0; round < kPhiloxRounds; ++round) {
        if (round > 0) roundKey = {roundKey[0] + kBump0, roundKey[1] + kBump1};
        block = PhiloxRound(block, roundKey);
    }
    return block;
}

TPhiloxBlock StreamBlock(uint64_t seed, uint64_t game, uint64_t spin) {
    return Philox4x32({static_cast<uint32_t>(spin), static_cast<uint32_t>(spin >> 32),
                       static_cast<uint32_t>(game), static_cast<uint32_t>(game >> 32)},
                      {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)});
}

} // namespace terzine
