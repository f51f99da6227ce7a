#pragma once

#include <cstdint>

namespace terzine {

// The numbers 0..36 of a single-zero wheel.
constexpr uint32_t kWheelNumbers = 37;

constexpr int32_t kColourZero = 0;
constexpr int32_t kColourBlack = 1;
constexpr int32_t kColourRed = 2;

// Street ("terzina") 1..12 of a roulette number; 0 for the zero and for any
// number that belongs to no street (a spin file can deliver such numbers).
constexpr int32_t TerzinaOf(int32_t number) {
    return (number >= 1 && number <= 36) ? (number + 2) / 3 : 0;
}

// Colour code of the numbers 0..36 of a single-zero wheel.
constexpr int32_t NumberColour[37] = {
    0,                         // 0
    2, 1, 2, 1, 2, 1, 2, 1, 2, // 1-9
    1, 1, 2, 1, 2, 1, 2, 1, 2, // 10-18
    2, 1, 2, 1, 2, 1, 2, 1, 2, // 19-27
    1, 1, 2, 1, 2, 1, 2, 1, 2, // 28-36
};

// What the wheel keeps of every amount staked, in percent: one number in 37
// is the zero, on which every street loses.
constexpr double kWheelCostPercent = 100.0 / 37.0;

} // namespace terzine
