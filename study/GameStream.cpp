/*
 * Runs Random123's Philox on a counter and key and keeps no state between calls, so blocks can be
 * computed in any order.
 */
#include "study/GameStream.h"

#include <Random123/philox.h>

namespace terzine {

TPhiloxBlock Philox4x32(const std::array<uint32_t, 4>& counter, const std::array<uint32_t, 2>& key) {
    const r123::Philox4x32 philox;
    const r123::Philox4x32::ctr_type c = {{counter[0], counter[1], counter[2], counter[3]}};
    const r123::Philox4x32::key_type k = {{key[0], key[1]}};
    const r123::Philox4x32::ctr_type out = philox(c, k);
    return {out[0], out[1], out[2], out[3]};
}

TPhiloxBlock StreamBlock(uint64_t seed, uint64_t game, uint64_t spin) {
    // Low halves go first: spin 2^32 + 5 gives counter words 5 and 1, then the game's two.
    return Philox4x32({static_cast<uint32_t>(spin), static_cast<uint32_t>(spin >> 32), static_cast<uint32_t>(game),
                       static_cast<uint32_t>(game >> 32)},
                      {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)});
}

} // namespace terzine
