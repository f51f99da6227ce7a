#pragma once

// What a progress display of a running study shows, worked out once for the
// terminal's bar and the window's alike.

#include "study/Study.h"

#include <optional>
#include <string>

namespace terzine {

struct TProgressFigures {
    // Share of the games gathered, 0 to 1.
    double Done = 0;
    double SpinsPerSecond = 0;
    // Nothing until a game is gathered: there is no pace to go by yet.
    std::optional<double> SecondsLeft;
};

TProgressFigures ProgressFigures(const TStudyProgress& progress);

// The speed every display, report and page gives; 0 when no time was
// measured.
inline double SpinsPerSecond(double spins, double seconds) {
    return seconds > 0 ? spins / seconds : 0;
}

// h:mm:ss, rounded to the second.
std::string DurationText(double seconds);

} // namespace terzine
