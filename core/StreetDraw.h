#pragma once

#include "core/Random.h"

#include <cstdint>

namespace terzine {

// Draws streets with RandomInt(12) + 1 until `count` distinct ones are marked,
// discarding repeats, and returns them as a mask (bit s-1 for street s).
// The generator ends exactly where the plain one-draw-at-a-time loop leaves it.
// A count above 12 is taken as 12, since no more distinct streets exist.
uint32_t DrawDistinctStreets(TRandom& rng, int32_t count);

// The fastest form of DrawDistinctStreets for `count` on this processor,
// for callers that draw the same count over and over.
using TDrawFunction = uint32_t (*)(TRandom&);
TDrawFunction StreetDrawerFor(int32_t count);

// The same batched draw without vector instructions, which the fast form
// falls back to on processors without AVX2.
uint32_t DrawDistinctStreetsPortable(TRandom& rng, int32_t count);

// The plain loop, kept as the reference the fast form is tested against.
uint32_t DrawDistinctStreetsPlain(TRandom& rng, int32_t count);

} // namespace terzine
