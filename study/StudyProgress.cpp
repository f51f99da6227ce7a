/*
 * Turns a progress snapshot into share, speed and time left, and seconds into clock text.
 */
#include "study/StudyProgress.h"

#include <cstdio>

namespace terzine {

TProgressFigures ProgressFigures(const TStudyProgress& p) {
    const double seconds = std::chrono::duration<double>(p.Elapsed).count();
    const auto done = static_cast<double>(p.GamesDone);
    TProgressFigures figures;
    // A study of no games counts as complete, which also avoids dividing by zero.
    figures.Done = p.GamesTotal ? done / static_cast<double>(p.GamesTotal) : 1;
    figures.SpinsPerSecond = SpinsPerSecond(static_cast<double>(p.Spins), seconds);
    // 25 of 100 games in 10 s leave 10 * 75 / 25 = 30 s.
    if (p.GamesDone)
        figures.SecondsLeft = seconds * static_cast<double>(p.GamesTotal - p.GamesDone) / done;
    return figures;
}

std::string DurationText(double seconds) {
    // Rounding before the split lets seconds carry: 3599.6 gives 1:00:00.
    const auto total = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

} // namespace terzine
