#pragma once

// How a figure is written, as text and as a JSON value: the text reports,
// the JSON reports and the pages all write their numbers, percents and
// intervals through here, so a figure reads the same in every output and a
// change of how one is written is made once.

#include "study/StudySummary.h"
#include "study/WideInt.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// What a text or a page shows where a figure has no value.
inline constexpr const char* kNoValue = "-";

// Whether a value that rounds to zero keeps its minus ("-0.00"), as the text
// reports write it, or loses it, as the pages' charts and the sweep page's
// table do ("-0.0" reads oddly beside a scale).
enum class TMinusZero { Kept, Dropped };

// `value` with `decimals` decimals: "12.35".
std::string FixedText(double value, int decimals, TMinusZero zero = TMinusZero::Kept);
// The same, or kNoValue for none.
std::string FixedText(std::optional<double> value, int decimals);

// A whole number, or kNoValue for none.
template <typename T> std::string WholeText(const std::optional<T>& value) {
    return value ? std::to_string(*value) : kNoValue;
}
std::string WholeText(TBigInt value);

// A share (0 to 1) or its interval in percent, and any value or interval
// times `scale`.
std::optional<double> Scaled(const std::optional<double>& value, double scale);
std::optional<TInterval> Scaled(const std::optional<TInterval>& interval, double scale);
std::optional<double> InPercent(const std::optional<double>& share);
std::optional<TInterval> InPercent(const std::optional<TInterval>& share);

// A share as a percent, "88.95%"; kNoValue for none.
std::string PercentText(std::optional<double> share, int decimals = 2);

// The wheel's edge as the reports write it, "2.70%": from its constant, so
// that no text can disagree with the figures.
std::string WheelCostText(int decimals = 2);

// An interval with a dash, "87.66% - 90.39%", `unit` after each end;
// kNoValue for none.
std::string DashIntervalText(const std::optional<TInterval>& interval, int decimals,
                             std::string_view unit = "");
// An interval in brackets, "[87.66, 90.39]".
std::string BracketIntervalText(const TInterval& interval, int decimals,
                                TMinusZero zero = TMinusZero::Kept);
// A value, its unit and its interval in brackets, "88.95% [87.66, 90.39]";
// without an interval the value alone; kNoValue without a value.
std::string WithIntervalText(std::optional<double> value, const std::optional<TInterval>& interval,
                             int decimals, std::string_view unit = "",
                             TMinusZero zero = TMinusZero::Kept);

// The shortest text that reads back as the same double, for a page's
// data-value beside the figure it shows.
std::string ExactNumber(double value);

// A JSON value, or null for none.
template <typename T> nlohmann::ordered_json OrNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
// [low, high], or null for none.
nlohmann::ordered_json IntervalJson(const std::optional<TInterval>& interval);
// An integer while it fits 64 bits, else the nearest double.
nlohmann::ordered_json BigIntJson(TBigInt value);

} // namespace terzine
