#include "study/GameStream.h"

#include <Random123/philox.h>

namespace terzine {
namespace {

constexpr uint32_t kAllStreets = (1u << 12) - 1;

// Subset i of {a < b < c} in lexicographic order, as the mask of a, b and c.
constexpr auto kExcludedBySubset = [] {
    std::array<uint16_t, kStreetSubsets> subsets{};
    uint32_t i = 0;
    for (uint32_t a = 1; a <= 12; ++a)
        for (uint32_t b = a + 1; b <= 12; ++b)
            for (uint32_t c = b + 1; c <= 12; ++c)
                subsets[i++] = static_cast<uint16_t>((1u << (a - 1)) | (1u << (b - 1)) | (1u << (c - 1)));
    return subsets;
}();

} // namespace

TPhiloxBlock Philox4x32(const std::array<uint32_t, 4>& counter, const std::array<uint32_t, 2>& key) {
    const r123::Philox4x32 philox;
    const r123::Philox4x32::ctr_type c = {{counter[0], counter[1], counter[2], counter[3]}};
    const r123::Philox4x32::key_type k = {{key[0], key[1]}};
    const r123::Philox4x32::ctr_type out = philox(c, k);
    return {out[0], out[1], out[2], out[3]};
}

TPhiloxBlock StreamBlock(uint64_t seed, uint64_t game, uint64_t spin) {
    return Philox4x32({static_cast<uint32_t>(spin), static_cast<uint32_t>(spin >> 32), static_cast<uint32_t>(game),
                       static_cast<uint32_t>(game >> 32)},
                      {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)});
}

uint32_t ExcludedStreets(uint32_t index) { return kExcludedBySubset[index]; }

uint32_t StreamStreets(uint32_t w1) {
    return kAllStreets & ~ExcludedStreets(static_cast<uint32_t>((uint64_t{w1} * kStreetSubsets) >> 32));
}

} // namespace terzine
