#pragma once

// The exact figures of one automatic game as a text report or a JSON object.

#include "exact/Exact.h"
#include "report/StudyReport.h"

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

// The `exact` object of a study's or a sweep cell's JSON: ExactJsonObject's
// keys, or "none" and why.
nlohmann::ordered_json ExactBesideJson(const TStudyConfig& config, const TExactBeside& beside);

// A study's estimates beside their exact values, saying for each estimate
// with a 95% interval whether the exact value lies inside it.
// `meanNet` is the 95% interval of the mean final balance.
std::string ExactBesideEstimatesText(const TStudySummary& summary,
                                     const std::optional<TInterval>& meanNet,
                                     const TExactAnswer& answer);

// What follows a study's text report: the table beside the estimates, or the
// line saying why there is none.
std::string ExactBesideText(const TStudySummary& summary, const std::optional<TInterval>& meanNet,
                            const TExactBeside& exact);

} // namespace terzine
