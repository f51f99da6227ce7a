#pragma once

#include "core/Random.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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

// An automatic spin of a random run: the number drawn, then the streets
// drawn after it (bit s-1 for street s).
struct TDrawnSpin {
    int32_t Number = 0;
    uint32_t Streets = 0;
};

// A random run's automatic spins, each RandomInt(37) and then
// DrawDistinctStreets(rng, count) from one generator seeded `seed`, exactly
// as a game drawing them one spin at a time gets them. The draws are
// computed well ahead of the spins handed out, so the generator this stands
// for has no place to hand its seed back to.
class TAutoSpinDraws {
  public:
    TAutoSpinDraws(uint32_t seed, int32_t count);
    ~TAutoSpinDraws();
    TAutoSpinDraws(const TAutoSpinDraws&) = delete;
    TAutoSpinDraws& operator=(const TAutoSpinDraws&) = delete;

    // The next `n` spins, into spins[0 .. n-1].
    void Draw(TDrawnSpin* spins, size_t n);

    // The draws computed ahead, known only where they are drawn.
    struct TAhead;

  private:
    std::unique_ptr<TAhead> Ahead;
};

} // namespace terzine
