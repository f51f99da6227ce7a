/*
 * Writes figures as text and as JSON values. A missing value stays an empty optional through the
 * scaling functions and turns into kNoValue or null only where it is written, so callers need no
 * test of their own. Shares from 0 to 1 become percents in PercentText and InPercent; the interval
 * writers print the numbers just as they get them.
 */
#include "report/NumberText.h"

#include "core/Wheel.h"
#include "report/ReportFormat.h"

#include <charconv>
#include <limits>

namespace terzine {

std::string FixedText(double value, int decimals, TMinusZero zero) {
    std::string text = Format("{:.{}f}", value, decimals);
    // The test reads the rounded text, not the value: -0.04 at one decimal gives "-0.0" and loses
    // its sign, while -0.06 gives "-0.1" and keeps it.
    if (zero == TMinusZero::Dropped && text.starts_with('-') &&
        text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string FixedText(std::optional<double> value, int decimals) {
    return value ? FixedText(*value, decimals) : kNoValue;
}

std::string WholeText(TBigInt value) {
    // The loop below writes no digit at all for zero.
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    // The value is not negated first, since the lowest one has no positive counterpart. Division
    // rounds towards zero, so -123 leaves -3, -2 and -1, each turned positive by itself and put in
    // front.
    for (; value != 0; value /= 10) {
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

std::optional<double> Scaled(const std::optional<double>& value, double scale) {
    return value ? std::optional<double>(scale * *value) : std::nullopt;
}

std::optional<TInterval> Scaled(const std::optional<TInterval>& interval, double scale) {
    if (!interval) return std::nullopt;
    // The ends are not swapped, so a negative scale would put Low above High.
    return TInterval{scale * interval->Low, scale * interval->High};
}

std::optional<double> InPercent(const std::optional<double>& share) {
    return Scaled(share, 100);
}

std::optional<TInterval> InPercent(const std::optional<TInterval>& share) {
    return Scaled(share, 100);
}

std::string PercentText(std::optional<double> share, int decimals) {
    return share ? FixedText(100 * *share, decimals) + "%" : kNoValue;
}

std::string WheelCostText(int decimals) {
    return FixedText(kWheelCostPercent, decimals) + "%";
}

std::string DashIntervalText(const std::optional<TInterval>& interval, int decimals,
                             std::string_view unit) {
    if (!interval) return kNoValue;
    return Format("{}{} - {}{}", FixedText(interval->Low, decimals), unit,
                  FixedText(interval->High, decimals), unit);
}

std::string BracketIntervalText(const TInterval& interval, int decimals, TMinusZero zero) {
    return Format("[{}, {}]", FixedText(interval.Low, decimals, zero),
                  FixedText(interval.High, decimals, zero));
}

std::string WithIntervalText(std::optional<double> value, const std::optional<TInterval>& interval,
                             int decimals, std::string_view unit, TMinusZero zero) {
    if (!value) return kNoValue;
    const std::string number = Format("{}{}", FixedText(*value, decimals, zero), unit);
    if (!interval) return number;
    return Format("{} {}", number, BracketIntervalText(*interval, decimals, zero));
}

std::string ExactNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no closing zero, so result.ptr marks the end.
    return std::string(text, result.ptr);
}

nlohmann::ordered_json IntervalJson(const std::optional<TInterval>& interval) {
    return interval ? nlohmann::ordered_json::array({interval->Low, interval->High})
                    : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json BigIntJson(TBigInt value) {
    if (value >= std::numeric_limits<int64_t>::min() &&
        value <= std::numeric_limits<int64_t>::max())
        return static_cast<int64_t>(value);
    return ToDouble(value);
}

} // namespace terzine
