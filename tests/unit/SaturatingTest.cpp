/*
 * Checks saturating addition on signed and unsigned 64-bit values, and saturating multiplication
 * on unsigned ones, against tables of operands and results placed around the limits.
 */
#include "core/Saturating.h"

#include <gtest/gtest.h>

#include <limits>

using namespace terzine;

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();

TEST(SaturatingTest, SignedSumsStopAtTheLimitTheyCross) {
    struct {
        // kMin + kMax gives -1 with no clamping, since operands of opposite sign cannot overflow.
        int64_t A, B, Sum;
    } const cases[] = {
        {1, 2, 3},          {kMax, 1, kMax},  {kMax, kMax, kMax},  {kMin, -1, kMin},
        {kMin, kMin, kMin}, {kMin, kMax, -1}, {kMax - 1, 1, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
}

TEST(SaturatingTest, CountsStopAtTheLargestValue) {
    struct {
        // 2^32 times 2^32 is 2^64, one past the largest count, so it clamps; (2^32 - 1) times
        // (2^32 + 1) is 2^64 - 1, which reaches the largest count exactly.
        uint64_t A, B, Sum, Product;
    } const cases[] = {
        {0, kMaxCount, kMaxCount, 0},
        {kMaxCount, 0, kMaxCount, 0},
        {kMaxCount, 1, kMaxCount, kMaxCount},
        {kMaxCount - 1, 1, kMaxCount, kMaxCount - 1},
        {uint64_t{1} << 32, uint64_t{1} << 32, uint64_t{1} << 33, kMaxCount},
        {(uint64_t{1} << 32) - 1, (uint64_t{1} << 32) + 1, uint64_t{1} << 33, kMaxCount},
        {3, 5, 8, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
        EXPECT_EQ(SaturatingProduct(c.A, c.B), c.Product) << c.A << " * " << c.B;
    }
}

} // namespace
