#pragma once

// The exact figures of one automatic game as a text report or a JSON object.

#include "study/Exact.h"
#include "study/StudyReport.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace terzine {

// What the exact answer was asked for.
struct TExactQuestion {
    TRunSettings Settings;
    uint64_t MaxSpins = 100000;
};

std::string ExactText(const TExactQuestion& question, const TExactAnswer& answer, double seconds);
// Everything but the time it took, which depends on the machine.
nlohmann::ordered_json ExactJsonObject(const TExactQuestion& question, const TExactAnswer& answer);

// A study's estimates beside their exact values, saying for each estimate
// with a 95% interval whether the exact value lies inside it.
std::string ExactBesideEstimatesText(const TStudySummary& summary, const TStudyStats& stats,
                                     const TExactAnswer& answer);

// The exact answer for a study's own settings and spins, or why it has none.
struct TExactBeside {
    std::optional<TExactAnswer> Answer;
    std::string WhyNone;
};

// Nothing for the manual method or a chain too large, saying why; nothing
// either, with `whyStopped`, once `stop` is raised.
TExactBeside SolveExactBeside(const TStudyConfig& config, const std::atomic<bool>& stop, const char* whyStopped);

// What follows a study's text report: the table beside the estimates, or the
// line saying why there is none.
std::string ExactBesideText(const TStudySummary& summary, const TStudyStats& stats, const TExactBeside& exact);
// The "exact" member of a study's JSON report: the answer's object, or
// {"none": why}.
nlohmann::ordered_json ExactBesideJson(const TStudyConfig& config, const TExactBeside& exact);

} // namespace terzine
