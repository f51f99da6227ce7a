#pragma once

// A heat map's scale: values from Low to High as colours, light to dark, or
// with a centre from one hue below it through light to another above it.
// The pages write it into their SVG and the window paints it, so a cell
// reads alike wherever it is shown.

#include <algorithm>
#include <cmath>
#include <optional>

namespace terzine {

// `Reversed` swaps the ends, so that the bad end is always the red one.
struct TColourScale {
    double Low = 0;
    double High = 1;
    std::optional<double> Centre;
    bool Reversed = false;
};

// A colour's channels, 0 to 255, before rounding.
struct TRgb {
    double R, G, B;
};

// Where a value lies on the scale, 0 to 1; with a centre, the centre is 0.5
// and the farther end 0 or 1.
inline double ScalePlace(const TColourScale& s, double value) {
    double t = 0.5;
    if (s.Centre) {
        const double reach = std::max(std::abs(s.High - *s.Centre), std::abs(s.Low - *s.Centre));
        if (reach > 0) t = 0.5 + 0.5 * (value - *s.Centre) / reach;
    } else if (s.High > s.Low) {
        t = (value - s.Low) / (s.High - s.Low);
    }
    t = std::clamp(t, 0.0, 1.0);
    return s.Reversed ? 1 - t : t;
}

inline TRgb MixColours(TRgb a, TRgb b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

inline TRgb ScaleColour(const TColourScale& s, double value) {
    const double t = ScalePlace(s, value);
    if (!s.Centre) return MixColours({239, 243, 255}, {8, 48, 107}, t);
    constexpr TRgb kBlue{33, 102, 172}, kLight{247, 247, 247}, kRed{178, 24, 43};
    return t < 0.5 ? MixColours(kBlue, kLight, t * 2) : MixColours(kLight, kRed, (t - 0.5) * 2);
}

} // namespace terzine
