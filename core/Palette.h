#pragma once

// The colours of the charts, which the window paints and the pages write
// into their SVG: one set, so that a chart reads alike wherever it is
// shown. Each colour is kept both as its channels (for the window) and as
// the "#rrggbb" text the pages write, checked against each other here.

#include <cstdint>
#include <string_view>

namespace terzine {

struct TPaletteColour {
    uint8_t R, G, B;
    const char* Hex; // "#rrggbb"
};

// The balance curve, the stop levels and the stakes of attacked spins.
inline constexpr TPaletteColour kBalanceColour{0, 70, 200, "#0046c8"};
inline constexpr TPaletteColour kStopWinColour{0, 140, 0, "#008c00"};
inline constexpr TPaletteColour kStopLossColour{210, 0, 0, "#d20000"};
inline constexpr TPaletteColour kStakeColour{255, 196, 120, "#ffc478"};
// A histogram's bars of gains and of losses.
inline constexpr TPaletteColour kGainColour{60, 156, 60, "#3c9c3c"};
inline constexpr TPaletteColour kLossColour{208, 64, 64, "#d04040"};
// The window's bar whose bin holds both losses and gains.
inline constexpr TPaletteColour kMixedColour{120, 120, 120, "#787878"};
// A game that ended on neither stop level, and a sweep cell without a value.
inline constexpr TPaletteColour kUnfinishedColour{128, 128, 128, "#808080"};
inline constexpr TPaletteColour kEmptyCellColour{232, 232, 232, "#e8e8e8"};
// The window chart's grid, frame and words; the pages set theirs in CSS.
inline constexpr TPaletteColour kGridColour{228, 228, 228, "#e4e4e4"};
inline constexpr TPaletteColour kFrameColour{140, 140, 140, "#8c8c8c"};
inline constexpr TPaletteColour kTextColour{30, 30, 30, "#1e1e1e"};

namespace detail {
constexpr bool HexMatches(const TPaletteColour& c) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    const std::string_view hex = c.Hex;
    if (hex.size() != 7 || hex[0] != '#') return false;
    const uint8_t channels[] = {c.R, c.G, c.B};
    for (int i = 0; i < 3; ++i)
        if (hex[1 + 2 * i] != kDigits[channels[i] >> 4] ||
            hex[2 + 2 * i] != kDigits[channels[i] & 15])
            return false;
    return true;
}
static_assert(HexMatches(kBalanceColour) && HexMatches(kStopWinColour) &&
              HexMatches(kStopLossColour) && HexMatches(kStakeColour) && HexMatches(kGainColour) &&
              HexMatches(kLossColour) && HexMatches(kMixedColour) &&
              HexMatches(kUnfinishedColour) && HexMatches(kEmptyCellColour) &&
              HexMatches(kGridColour) && HexMatches(kFrameColour) && HexMatches(kTextColour));
} // namespace detail

} // namespace terzine
