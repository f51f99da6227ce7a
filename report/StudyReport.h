#pragma once

// The study's figures, derived from the gathered sums, as a text table or a
// JSON object.

#include "runfiles/ShardJson.h"
#include "study/Study.h"
#include "study/StudyProgress.h"
#include "study/StudySummary.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>

namespace terzine {

// The study's seed and how it names the games' streams, as the reports say it.
std::string StreamsText(const TStudyConfig& config);

// Why the intervals may treat the games as independent.
constexpr const char* kIndependenceText =
    "Games are independent up to 2^64 games: each plays a Philox4x32-10 stream of its own.\n";

// What the reports of a study and of a sweep share: the line of a shard
// (`scope` says whose games they are; its JSON is runfiles/ShardJson.h), and
// the closing line of time and speed.
std::string ShardLine(const TShard& shard, const char* scope);
std::string ElapsedLine(double seconds, double spinsPerSecond, unsigned threads);

// The speed every report and page gives (study/StudyProgress.h).
double SpinsPerSecond(const TStudySummary& summary);

// One line saying that a run went on from a checkpoint; empty when it did not.
std::string ResumedLine(std::optional<uint64_t> games);

std::string StudyText(const TStudyConfig& config, const TStudySummary& summary);
// One line. Everything that depends on the machine or the thread count is
// under the key "performance"; the rest is the same for every thread count.
std::string StudyJson(const TStudyConfig& config, const TStudySummary& summary);
// The same report as an object, for reports that hold several studies.
nlohmann::ordered_json StudyJsonObject(const TStudyConfig& config, const TStudySummary& summary);

} // namespace terzine
