/*
 * Turns numbers, shares and intervals into the text and JSON values that the reports show. Most
 * text functions end in FixedText, which does the rounding, and an absent value becomes kNoValue
 * in text or null in JSON. ExactNumber takes another path: it splits {fmt}'s shortest digits into
 * sign, digits and exponent, writes them in both fixed and scientific form, and keeps the shorter.
 */
#include "report/NumberText.h"

#include "core/Wheel.h"
#include "report/ReportFormat.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace terzine {

std::string FixedText(double value, int decimals, TMinusZero zero) {
    std::string text = Format("{:.{}f}", value, decimals);
    // The minus goes only when nothing but zeros follows it: at two decimals -0.001 gives "-0.00"
    // and then "0.00", while "-0.01" keeps its sign. "-inf" keeps it too, since its letters stop
    // the search.
    if (zero == TMinusZero::Dropped && text.starts_with('-') &&
        text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string FixedText(std::optional<double> value, int decimals) {
    return value ? FixedText(*value, decimals) : kNoValue;
}

// Takes digits from the right, each put in front of the others. The value itself is never negated:
// a negative one gives remainders of zero or below, and only those are flipped, so -120 yields 0,
// -2, -1 and then "-120". Zero is answered first because the loop would leave it an empty text.
std::string WholeText(TBigInt value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    for (; value != 0; value /= 10) {
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

std::optional<double> Scaled(const std::optional<double>& value, double scale) {
    return value ? std::optional<double>(scale * *value) : std::nullopt;
}

// The scale must not be negative, or Low and High would come out in the wrong order.
std::optional<TInterval> Scaled(const std::optional<TInterval>& interval, double scale) {
    if (!interval) return std::nullopt;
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

// The unit follows the value but not the ends of the interval, and the choice about a minus zero
// applies to all three numbers.
std::string WithIntervalText(std::optional<double> value, const std::optional<TInterval>& interval,
                             int decimals, std::string_view unit, TMinusZero zero) {
    if (!value) return kNoValue;
    const std::string number = Format("{}{}", FixedText(*value, decimals, zero), unit);
    if (!interval) return number;
    return Format("{} {}", number, BracketIntervalText(*interval, decimals, zero));
}

namespace {

// A finite double's shortest round-trip digits, as {fmt} finds them, and
// the power of ten of the first: value = d.ddd x 10^Exponent.
struct TShortestDigits {
    bool Negative = false;
    // Without sign, point, or leading and trailing zeros; zero itself is "0" with exponent 0.
    std::string Digits;
    int Exponent = 0;
};

// Reads {fmt}'s text whether it is plain or has an exponent. For "0.00123" there is one digit
// before the point and the digits are "000123"; three leading zeros make the exponent 0 + 1 - 1 -
// 3 = -3, and "123" remains. "1500" gives exponent 3 and digits "15".
TShortestDigits ShortestDigits(double value) {
    TShortestDigits shortest;
    std::string plain = Format("{}", value);
    if (plain.starts_with('-')) {
        shortest.Negative = true;
        plain.erase(0, 1);
    }
    const size_t e = plain.find('e');
    const int written = e == std::string::npos ? 0 : std::stoi(plain.substr(e + 1));
    const std::string mantissa = plain.substr(0, e);
    const size_t point = mantissa.find('.');
    const int whole = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    std::string digits = mantissa;
    if (point != std::string::npos) digits.erase(point, 1);
    const size_t first = digits.find_first_not_of('0');
    // Zero has no first significant digit to count from. Its sign is kept, so -0.0 is written
    // "-0".
    if (first == std::string::npos) return {shortest.Negative, "0", 0};
    shortest.Exponent = written + whole - 1 - static_cast<int>(first);
    digits.erase(0, first);
    // Trailing zeros can go without touching Exponent, which belongs to the first digit.
    digits.erase(digits.find_last_not_of('0') + 1);
    shortest.Digits = digits;
    return shortest;
}

// A whole number in %f form has all its exact digits, as to_chars writes it
// (past 2^53 they differ from the shortest digits followed by zeros).
std::string FixedForm(double value, const TShortestDigits& d) {
    const char* sign = d.Negative ? "-" : "";
    const auto whole = static_cast<size_t>(d.Exponent + 1);
    // This case must come before any use of `whole`, which is meaningless for an exponent below
    // -1. With exponent -3 and digits "123", two zeros follow the point: "0.00123".
    if (d.Exponent < 0)
        return Format("{}0.{}{}", sign, std::string(static_cast<size_t>(-d.Exponent - 1), '0'),
                      d.Digits);
    if (d.Digits.size() <= whole) return Format("{:.0f}", value);
    // Digits remain after the point: "125" with exponent 1 splits after two digits into "12.5".
    return Format("{}{}.{}", sign, d.Digits.substr(0, whole), d.Digits.substr(whole));
}

// A single digit takes no point, and the exponent has a sign and at least two digits: "1e+20",
// "1.5e+03".
std::string ScientificForm(const TShortestDigits& d) {
    return Format("{}{}{}{}e{}{:02}", d.Negative ? "-" : "", d.Digits.front(),
                  d.Digits.size() > 1 ? "." : "", d.Digits.substr(1), d.Exponent < 0 ? '-' : '+',
                  std::abs(d.Exponent));
}

} // namespace

// std::to_chars(double)'s text, the shorter of printf's %f and %e forms of the
// shortest digits, %f on a tie, built from {fmt}'s digits: clang 14's libc++
// (the WebAssembly build) has no floating-point to_chars.
std::string ExactNumber(double value) {
    // Infinities and NaN have no digits to split, so they leave before ShortestDigits.
    if (!std::isfinite(value)) return Format("{}", value);
    const TShortestDigits digits = ShortestDigits(value);
    const std::string fixed = FixedForm(value, digits), scientific = ScientificForm(digits);
    // 100000 becomes "1e+05", five characters against six, while 10000 ties at five and stays
    // fixed.
    return scientific.size() < fixed.size() ? scientific : fixed;
}

nlohmann::ordered_json IntervalJson(const std::optional<TInterval>& interval) {
    return interval ? nlohmann::ordered_json::array({interval->Low, interval->High})
                    : nlohmann::ordered_json(nullptr);
}

// The range is checked in the wide type before narrowing, with both 64-bit limits included. Beyond
// them the double may lose the last digits.
nlohmann::ordered_json BigIntJson(TBigInt value) {
    if (value >= std::numeric_limits<int64_t>::min() &&
        value <= std::numeric_limits<int64_t>::max())
        return static_cast<int64_t>(value);
    return ToDouble(value);
}

} // namespace terzine
