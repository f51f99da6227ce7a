#include "core/StreetDraw.h"

#include "core/Wheel.h"

#include <array>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace terzine {
namespace {

constexpr uint32_t kStreets = 12;

// Nine distinct streets out of twelve take about 15 draws on average and
// rarely more than 24. Computing a fixed batch of seeds by jump-ahead breaks
// the serial multiply chain, and finding the stopping point arithmetically
// avoids the mispredicted "already marked?" branch of the plain loop.
constexpr uint32_t kBatch = 24;

constexpr TJumpTable<kBatch> kJump = MakeJumpTable<kBatch>();

uint32_t ClampCount(int32_t count) {
    if (count <= 0) return 0;
    return count > static_cast<int32_t>(kStreets) ? kStreets : static_cast<uint32_t>(count);
}

uint32_t StreetOfSeed(uint32_t seed) { return TRandom::ValueOfSeed(seed, kStreets); }

// Sets the street's bit and counts it in `repeats` if it was set already.
inline void MarkStreet(uint32_t& marks, uint32_t& repeats, uint32_t street) {
#if defined(__x86_64__)
    // One bit-test-and-set and one add-with-carry: half the work of the
    // shift, test and or that compilers make of the portable form.
    asm("btsl %2, %0\n\tadcl $0, %1" : "+r"(marks), "+r"(repeats) : "r"(street) : "cc");
#else
    repeats += (marks >> street) & 1u;
    marks |= 1u << street;
#endif
}

uint32_t FinishOneByOne(TRandom& rng, uint32_t marks, uint32_t found, uint32_t need) {
    while (found < need) {
        const uint32_t bit = 1u << rng.RandomInt(kStreets);
        if ((marks & bit) == 0) {
            marks |= bit;
            ++found;
        }
    }
    return marks;
}

// Counts the draw in `reached` when j - repeats >= Need streets are marked.
template <uint32_t Need, uint32_t J> inline void CountIfReached(uint32_t repeats, uint32_t& reached) {
#if defined(__x86_64__)
    asm("cmpl %2, %1\n\tadcl $0, %0" : "+r"(reached) : "r"(repeats), "i"(J - Need + 1) : "cc");
#else
    reached += repeats < J - Need + 1;
#endif
}

struct TBatchState {
    uint32_t Seed = 0;
    uint32_t Marks = 0;
    uint32_t Repeats = 0;
    uint32_t Reached = 0; // draws after which Need streets were marked
    std::array<uint32_t, kBatch + 1> Prefix;    // the marks after draw j
    std::array<uint32_t, kBatch + 1> SeedAfter; // the generator's seed after draw j
};

// Marks draw J's street. Fewer than Need draws can never mark Need streets,
// so before draw Need only the marks are kept, and the repeats among them
// are counted once, from the marks.
template <uint32_t Need, uint32_t J> inline void DrawStep(TBatchState& b, uint32_t street) {
    if constexpr (J < Need) {
        b.Marks |= 1u << street;
    } else {
        if constexpr (J == Need)
            b.Repeats = (J - 1) - static_cast<uint32_t>(std::popcount(b.Marks));
        MarkStreet(b.Marks, b.Repeats, street);
        CountIfReached<Need, J>(b.Repeats, b.Reached);
        b.Prefix[J] = b.Marks;
    }
}

// Draw J computed on the spot, with the seed kept for where the batch ends.
template <uint32_t Need, uint32_t J> inline void DrawComputedStep(TBatchState& b) {
    const uint32_t seed = kJump.Mul[J] * b.Seed + kJump.Add[J];
    if constexpr (J >= Need) b.SeedAfter[J] = seed;
    DrawStep<Need, J>(b, StreetOfSeed(seed));
}

template <uint32_t Need, uint32_t... J>
inline void DrawBatch(TBatchState& b, std::integer_sequence<uint32_t, J...>) {
    (DrawComputedStep<Need, J + 1>(b), ...);
}

// Where the batch marked Need streets, the generator moves on by the draws
// used; otherwise the rare long tail is drawn one at a time. Taking the seed
// from the batch, rather than jumping ahead again, keeps a multiply off the
// chain that links one spin to the next.
template <uint32_t Need> inline uint32_t FinishBatch(TRandom& rng, const TBatchState& b) {
    if (b.Reached > 0) {
        const uint32_t used = kBatch + 1 - b.Reached;
        rng.SetSeed(b.SeedAfter[used]);
        return b.Prefix[used];
    }
    rng.SetSeed(kJump.Mul[kBatch] * b.Seed + kJump.Add[kBatch]);
    return FinishOneByOne(rng, b.Marks, kBatch - b.Repeats, Need);
}

template <uint32_t Need> uint32_t DrawBatched(TRandom& rng) {
    TBatchState b;
    b.Seed = rng.GetSeed();
    DrawBatch<Need>(b, std::make_integer_sequence<uint32_t, kBatch>{});
    return FinishBatch<Need>(rng, b);
}

#if defined(__x86_64__)
// With AVX2 the later draws of a batch are computed eight at a time. Below
// nine streets the chain of marks starts on draws computed on the spot,
// since it needs them one by one; from nine on, the first eight draws only
// make marks, which a vector of their own gives in fewer instructions.
constexpr uint32_t kLanes = 8;
constexpr uint32_t kScalarLead = 8;
static_assert((kBatch - kScalarLead) % (kLanes / 2) == 0 && kBatch - kScalarLead <= 2 * kLanes);

// The street each of eight seeds draws, StreetOfSeed in every lane.
__attribute__((target("avx2"))) inline __m256i StreetsOfSeeds(__m256i s) {
    // (12 s) >> 32 without 64-bit lanes: with s = h 2^30 + l it is
    // 3h + (3l >> 30), and 3l stays below 2^32.
    const __m256i h = _mm256_srli_epi32(s, 30);
    const __m256i l = _mm256_and_si256(s, _mm256_set1_epi32(0x3FFFFFFF));
    const __m256i h3 = _mm256_add_epi32(h, _mm256_add_epi32(h, h));
    const __m256i l3 = _mm256_add_epi32(l, _mm256_add_epi32(l, l));
    return _mm256_add_epi32(h3, _mm256_srli_epi32(l3, 30));
}

// Seeds and streets of draws first+1 .. first+8 (1-based), into the arrays
// at those indices; returns the streets.
__attribute__((target("avx2"))) inline __m256i VectorDraws(uint32_t seed, uint32_t first, uint32_t* seedAfter,
                                                           uint32_t* streets) {
    const __m256i seeds = _mm256_set1_epi32(static_cast<int>(seed));
    const __m256i mul = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kJump.Mul[first + 1]));
    const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kJump.Add[first + 1]));
    const __m256i s = _mm256_add_epi32(_mm256_mullo_epi32(seeds, mul), add);
    const __m256i street = StreetsOfSeeds(s);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(seedAfter + first + 1), s);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(streets + first + 1), street);
    return street;
}

// The marks of eight streets: their bits or-ed across the vector.
__attribute__((target("avx2"))) inline uint32_t MarksOfStreets(__m256i streets) {
    const __m256i bits = _mm256_sllv_epi32(_mm256_set1_epi32(1), streets);
    __m128i marks = _mm_or_si128(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1));
    marks = _mm_or_si128(marks, _mm_shuffle_epi32(marks, _MM_SHUFFLE(1, 0, 3, 2)));
    marks = _mm_or_si128(marks, _mm_shuffle_epi32(marks, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(marks));
}

// For a Need beyond the lead, the lead's marks come from a vector of its own
// and its steps have nothing left to do.
template <uint32_t Need, uint32_t J> inline void DrawMixedStep(TBatchState& b, const uint32_t* streets) {
    if constexpr (J > kScalarLead) DrawStep<Need, J>(b, streets[J]);
    else if constexpr (Need <= kScalarLead) DrawComputedStep<Need, J>(b);
}

template <uint32_t Need, uint32_t... J>
inline void DrawMixedBatch(TBatchState& b, const uint32_t* streets, std::integer_sequence<uint32_t, J...>) {
    (DrawMixedStep<Need, J + 1>(b, streets), ...);
}

template <uint32_t Need> __attribute__((target("avx2"))) uint32_t DrawBatchedAvx2(TRandom& rng) {
    TBatchState b;
    b.Seed = rng.GetSeed();
    // Two overlapping vectors cover the draws after the scalar lead (stored
    // unaligned: aligning the stack would cost more than it saves).
    uint32_t streets[kBatch + 1];
    if constexpr (Need > kScalarLead) b.Marks = MarksOfStreets(VectorDraws(b.Seed, 0, b.SeedAfter.data(), streets));
    VectorDraws(b.Seed, kScalarLead, b.SeedAfter.data(), streets);
    VectorDraws(b.Seed, kBatch - kLanes, b.SeedAfter.data(), streets);
    // Reading the streets back from memory costs one load each; without this
    // barrier the compiler extracts them from the vectors at twice the cost.
    asm volatile("" : : "r"(streets) : "memory");
    DrawMixedBatch<Need>(b, streets, std::make_integer_sequence<uint32_t, kBatch>{});
    return FinishBatch<Need>(rng, b);
}
#endif

template <uint32_t... Needs> constexpr auto MakePortableTable(std::integer_sequence<uint32_t, Needs...>) {
    return std::array<TDrawFunction, sizeof...(Needs)>{&DrawBatched<Needs + 1>...};
}
constexpr auto kPortableByNeed = MakePortableTable(std::make_integer_sequence<uint32_t, kStreets>{});

#if defined(__x86_64__)
template <uint32_t... Needs> constexpr auto MakeAvx2Table(std::integer_sequence<uint32_t, Needs...>) {
    return std::array<TDrawFunction, sizeof...(Needs)>{&DrawBatchedAvx2<Needs + 1>...};
}
constexpr auto kAvx2ByNeed = MakeAvx2Table(std::make_integer_sequence<uint32_t, kStreets>{});
#endif

// Whether the vector forms of the draws can run here.
bool HasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const std::array<TDrawFunction, kStreets>& DrawTableForThisMachine() {
#if defined(__x86_64__)
    if (HasAvx2()) return kAvx2ByNeed;
#endif
    return kPortableByNeed;
}

} // namespace

uint32_t DrawDistinctStreetsPlain(TRandom& rng, int32_t count) {
    return FinishOneByOne(rng, 0, 0, ClampCount(count));
}

uint32_t DrawDistinctStreetsPortable(TRandom& rng, int32_t count) {
    const uint32_t need = ClampCount(count);
    return need == 0 ? 0 : kPortableByNeed[need - 1](rng);
}

uint32_t DrawNothing(TRandom&) { return 0; }

TDrawFunction StreetDrawerFor(int32_t count) {
    const uint32_t need = ClampCount(count);
    return need == 0 ? &DrawNothing : DrawTableForThisMachine()[need - 1];
}

uint32_t DrawDistinctStreets(TRandom& rng, int32_t count) { return StreetDrawerFor(count)(rng); }

// ---------------------------------------------------------------------------
// Automatic spins drawn ahead
//
// A spin's draws end where its streets are all marked, so each spin waits on
// the one before it to know where its own draws start. Computing the seeds
// and streets of many draws ahead, eight at a time, leaves on that chain only
// the search for where the streets are all marked, done for a window of draws
// at once: the streets marked after each of its draws, and how many they are.

namespace {

// Draws computed ahead at a time: seeds and streets of both fit in the
// first-level cache with room to spare.
constexpr uint32_t kAhead = 2048;
// The draws searched at once after a spin's number. Nine streets out of
// twelve take more draws about once in a thousand spins.
constexpr uint32_t kWindow = 32;
static_assert(kAhead % kWindow == 0);

constexpr TJumpTable<kWindow> kJumpWindow = MakeJumpTable<kWindow>();

} // namespace

struct TAutoSpinDraws::TAhead {
    TAhead(uint32_t seed, uint32_t need, bool vector) : Rng(seed), Need(need), Vector(vector) {}

    // Without the vector path the spins come from the generator itself.
    TRandom Rng;
    uint32_t Need;
    bool Vector;
    // Draw i of the block computed ahead advances the generator to Seeds[i]
    // and draws Streets[i]; Next is the draw of the next spin's number.
    uint32_t Next = 0;
    alignas(32) uint32_t Seeds[kAhead];
    alignas(32) uint8_t Streets[kAhead];
};

namespace {

TDrawnSpin DrawSpinPlainly(TRandom& rng, TDrawFunction drawStreets) {
    TDrawnSpin spin;
    spin.Number = static_cast<int32_t>(rng.RandomInt(kWheelNumbers));
    spin.Streets = drawStreets(rng);
    return spin;
}

#if defined(__x86_64__)
// The streets of 32 seeds in the order of the seeds, one byte each.
__attribute__((target("avx2"))) inline __m256i StreetBytes(const __m256i (&seeds)[4]) {
    // The packs interleave the halves of their sources; the permutation
    // puts the groups of four draws back in order.
    const __m256i low = _mm256_packus_epi32(StreetsOfSeeds(seeds[0]), StreetsOfSeeds(seeds[1]));
    const __m256i high = _mm256_packus_epi32(StreetsOfSeeds(seeds[2]), StreetsOfSeeds(seeds[3]));
    const __m256i bytes = _mm256_packus_epi16(low, high);
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Computes the kAhead draws after `base`.
__attribute__((target("avx2"))) void FillAhead(TAutoSpinDraws::TAhead& a, uint32_t base) {
    const __m256i baseSeeds = _mm256_set1_epi32(static_cast<int>(base));
    __m256i seeds[4];
    for (int k = 0; k < 4; ++k) {
        const auto* mul = reinterpret_cast<const __m256i*>(&kJumpWindow.Mul[8 * k + 1]);
        const auto* add = reinterpret_cast<const __m256i*>(&kJumpWindow.Add[8 * k + 1]);
        seeds[k] = _mm256_add_epi32(_mm256_mullo_epi32(baseSeeds, _mm256_loadu_si256(mul)),
                                    _mm256_loadu_si256(add));
    }
    const __m256i mulWindow = _mm256_set1_epi32(static_cast<int>(kJumpWindow.Mul[kWindow]));
    const __m256i addWindow = _mm256_set1_epi32(static_cast<int>(kJumpWindow.Add[kWindow]));
    for (uint32_t i = 0; i < kAhead; i += kWindow) {
        for (int k = 0; k < 4; ++k) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(&a.Seeds[i + 8 * k]), seeds[k]);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(&a.Streets[i]), StreetBytes(seeds));
        for (__m256i& s : seeds) s = _mm256_add_epi32(_mm256_mullo_epi32(s, mulWindow), addWindow);
    }
}

// Each byte or-ed with all the bytes before it in the vector.
__attribute__((target("avx2"))) inline __m256i OrWithEarlierBytes(__m256i bytes) {
    bytes = _mm256_or_si256(bytes, _mm256_slli_si256(bytes, 1));
    bytes = _mm256_or_si256(bytes, _mm256_slli_si256(bytes, 2));
    bytes = _mm256_or_si256(bytes, _mm256_slli_si256(bytes, 4));
    bytes = _mm256_or_si256(bytes, _mm256_slli_si256(bytes, 8));
    // The shifts stay within each half; the high half also takes the low
    // half's last byte.
    const __m256i lastOfHalves = _mm256_shuffle_epi8(bytes, _mm256_set1_epi8(15));
    return _mm256_or_si256(bytes, _mm256_permute2x128_si256(lastOfHalves, lastOfHalves, 0x08));
}

// The number of bits set in each byte, for bytes below 16.
__attribute__((target("avx2"))) inline __m256i BitCountsOfNibbles(__m256i nibbles) {
    const __m256i countOfNibble = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, //
                                                   0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    return _mm256_shuffle_epi8(countOfNibble, nibbles);
}

// The number of bits set in each byte.
__attribute__((target("avx2"))) inline __m256i BitCounts(__m256i bytes) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_and_si256(bytes, nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_add_epi8(BitCountsOfNibbles(low), BitCountsOfNibbles(high));
}

// The streets marked after each draw of a window of draws, as byte j of
// Low (the bits of streets 0..7) and of High (streets 8..11) after draw j.
struct TMarksAfterDraws {
    __m256i Low;
    __m256i High;
};

__attribute__((target("avx2"))) inline TMarksAfterDraws MarksAfterDraws(__m256i window) {
    // Looked up by street; a street of 8..11 finds no bit in the low table
    // and a street of 0..7 none in the high one.
    const __m256i lowBits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, //
                                             1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i highBits = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 0, 0, 0, 0, //
                                              0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 0, 0, 0, 0);
    return {OrWithEarlierBytes(_mm256_shuffle_epi8(lowBits, window)),
            OrWithEarlierBytes(_mm256_shuffle_epi8(highBits, window))};
}

// Bit j set where `need` streets or more are marked after draw j.
__attribute__((target("avx2"))) inline uint32_t DrawsWithStreetsMarked(const TMarksAfterDraws& marks,
                                                                       __m256i needLessOne) {
    // Only four streets have bits in High.
    const __m256i counts = _mm256_add_epi8(BitCounts(marks.Low), BitCountsOfNibbles(marks.High));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(counts, needLessOne)));
}

// The streets marked after draw `draw`, as a mask.
__attribute__((target("avx2"))) inline uint32_t MarksAfterDraw(const TMarksAfterDraws& marks, uint32_t draw) {
    alignas(32) uint8_t low[kWindow];
    alignas(32) uint8_t high[kWindow];
    _mm256_store_si256(reinterpret_cast<__m256i*>(low), marks.Low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(high), marks.High);
    return low[draw] | (uint32_t{high[draw]} << 8);
}

// A spin whose streets the window does not reach: they are drawn one at a
// time, and the block computed ahead starts again after them.
void DrawSpinEndOneByOne(TAutoSpinDraws::TAhead& a, uint32_t numberSeed, TDrawnSpin& spin) {
    TRandom rng(numberSeed);
    spin.Streets = FinishOneByOne(rng, 0, 0, a.Need);
    FillAhead(a, rng.GetSeed());
}

// Draws the spin whose number is draw `next` of the block; returns the draw
// of the spin after it.
__attribute__((target("avx2"))) inline uint32_t DrawSpinAhead(TAutoSpinDraws::TAhead& a, uint32_t next,
                                                              __m256i needLessOne, TDrawnSpin& spin) {
    const uint32_t numberSeed = a.Seeds[next];
    spin.Number = static_cast<int32_t>(TRandom::ValueOfSeed(numberSeed, kWheelNumbers));
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&a.Streets[next + 1]));
    const TMarksAfterDraws marks = MarksAfterDraws(window);
    const uint32_t enough = DrawsWithStreetsMarked(marks, needLessOne);
    if (enough == 0) {
        DrawSpinEndOneByOne(a, numberSeed, spin);
        return 0;
    }
    const auto lastDraw = static_cast<uint32_t>(std::countr_zero(enough));
    spin.Streets = MarksAfterDraw(marks, lastDraw);
    return next + 2 + lastDraw;
}

__attribute__((target("avx2"))) void DrawAheadAvx2(TAutoSpinDraws::TAhead& a, TDrawnSpin* spins, size_t n) {
    const __m256i needLessOne = _mm256_set1_epi8(static_cast<char>(a.Need - 1));
    uint32_t next = a.Next; // kept out of memory that the spins written might share
    for (size_t i = 0; i < n; ++i) {
        if (next + 1 + kWindow > kAhead) {
            FillAhead(a, a.Seeds[next - 1]);
            next = 0;
        }
        next = DrawSpinAhead(a, next, needLessOne, spins[i]);
    }
    a.Next = next;
}
#endif

} // namespace

TAutoSpinDraws::TAutoSpinDraws(uint32_t seed, int32_t count) {
    const uint32_t need = ClampCount(count);
    Ahead = std::make_unique<TAhead>(seed, need, need > 0 && HasAvx2());
#if defined(__x86_64__)
    if (Ahead->Vector) FillAhead(*Ahead, seed);
#endif
}

TAutoSpinDraws::~TAutoSpinDraws() = default;

void TAutoSpinDraws::Draw(TDrawnSpin* spins, size_t n) {
#if defined(__x86_64__)
    if (Ahead->Vector) {
        DrawAheadAvx2(*Ahead, spins, n);
        return;
    }
#endif
    const TDrawFunction drawStreets = StreetDrawerFor(static_cast<int32_t>(Ahead->Need));
    for (size_t i = 0; i < n; ++i) spins[i] = DrawSpinPlainly(Ahead->Rng, drawStreets);
}

} // namespace terzine
