/*
 * Checks two lookups on wheel numbers: TerzinaOf, a function giving the street of a number, and
 * NumberColour, an array indexed by it. Tables of chosen pairs pin the edges, and loops then cover
 * 1 to 36 so that a slip between those pairs shows too. Each case sets a trace, so a failure names
 * its number or street.
 */
#include "core/Wheel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace terzine {
namespace {

TEST(WheelTest, TerzinaOfGroupsOneToThirtySixInThrees) {
    struct TCase {
        int32_t Number;
        int32_t Street;
    };
    const TCase cases[] = {
        {0, 0},  {1, 1},   {2, 1},  {3, 1},      {4, 2},       {33, 11},
        {34, 12}, {36, 12}, {37, 0}, {-1, 0},     {-36, 0},     {99, 0},
        {INT32_MAX, 0},     {INT32_MIN, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("number " + std::to_string(c.Number));
        EXPECT_EQ(TerzinaOf(c.Number), c.Street);
    }
}

TEST(WheelTest, EveryStreetHoldsExactlyItsThreeNumbers) {
    for (int32_t street = 1; street <= 12; ++street) {
        SCOPED_TRACE("street " + std::to_string(street));
        // Street 4 runs from 3 * 4 - 2 = 10 to 12.
        for (int32_t n = 3 * street - 2; n <= 3 * street; ++n) EXPECT_EQ(TerzinaOf(n), street);
    }
}

TEST(WheelTest, NumberColourFollowsTheStandardWheel) {
    struct TCase {
        int32_t Number;
        int32_t Colour;
    };
    // Pairs where the colour does not alternate are where a hand-typed table
    // goes wrong most easily.
    const TCase cases[] = {
        {0, kColourZero},   {1, kColourRed},    {2, kColourBlack},  {10, kColourBlack},
        {11, kColourBlack}, {18, kColourRed},   {19, kColourRed},   {28, kColourBlack},
        {29, kColourBlack}, {35, kColourBlack}, {36, kColourRed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("number " + std::to_string(c.Number));
        EXPECT_EQ(NumberColour[c.Number], c.Colour);
    }
}

TEST(WheelTest, NumberColourHasEighteenRedAndEighteenBlack) {
    int red = 0;
    int black = 0;
    for (int n = 1; n <= 36; ++n) {
        // Each comparison adds 0 or 1. The loop starts at 1 because zero has a colour of its own.
        red += NumberColour[n] == kColourRed;
        black += NumberColour[n] == kColourBlack;
    }
    EXPECT_EQ(red, 18);
    EXPECT_EQ(black, 18);
}

} // namespace
} // namespace terzine
