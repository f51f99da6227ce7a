#pragma once

// The report of a sweep, one row per cell, as text, JSON or CSV. Each takes
// the cells already summarised, so a report can come from cells played here
// or gathered from elsewhere alike.

#include "runfiles/SweepFiles.h"
#include "study/Sweep.h"

#include <nlohmann/json.hpp>

#include <string>

namespace terzine {

// The cell's cost interval lies wholly above or below the wheel's 100/37 %.
bool CostExcludesWheel(const TSweepCell& cell);

// The mean number of spins a game of the cell lasted; nothing without games.
std::optional<double> MeanSpins(const TStudySummary& summary);

// A cell's mean spins per game, in its text report and on its page.
inline constexpr int kMeanSpinsDecimals = 1;

// A cell has its exact answer or why it has none (`sweep --exact`): the
// reports and the page then set the exact figures beside the estimates.
bool AnyExact(const TSweepOutcome& outcome);

// The sweep's time and speed, as its reports and page give them.
double ElapsedSeconds(const TSweepOutcome& outcome);
double SpinsPerSecond(const TSweepOutcome& outcome);

// The settings that make a cell differ from the others: "risk 4, stop_win 30".
std::string SweptSettingsText(const TSweepConfig& config, const TRunSettings& settings);

std::string SweepText(const TSweepConfig& config, const TSweepOutcome& outcome);
// One line. Each cell holds the keys of `terzine-sim study --json` for its
// settings; what depends on the machine is under "performance".
std::string SweepJson(const TSweepConfig& config, const TSweepOutcome& outcome);

// The report of a study, the sweep of one cell: the study's figures and,
// when the cell has one, its exact answer beside the estimates. The same
// for `study`, `merge` and the study window.
std::string StudyCellText(const TSweepCell& cell);
nlohmann::ordered_json StudyCellJson(const TSweepCell& cell);

// A study's report for a study, a sweep's for a sweep; JSON on one line.
std::string RunReport(const TSweepConfig& config, const TSweepOutcome& outcome, bool json);

// The header line: the cell, the five settings by their JSON keys, then the
// figures.
std::string SweepCsvHeader();

// The header and one row per cell; an empty field where a figure has no value
// (the exact ones without --exact, or where the cell has no exact answer).
std::string SweepCsv(const TSweepOutcome& outcome);

} // namespace terzine
