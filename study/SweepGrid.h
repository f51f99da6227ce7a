#pragma once

// The grid of a sweep: a list of values for some of the five settings, and
// every combination of them as one cell.

#include "study/SimRun.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terzine {

// A sweep of more cells would run for days and its report be unreadable.
constexpr uint64_t kMaxSweepCells = 100000;

// What is wrong with a list, a range or a grid.
enum class TSweepErrorKind {
    EmptyItem,     // "1,,3": Text is the whole list
    NotARange,     // "1..", "1..2..3": Text is the item
    ReversedRange, // "9..3": Text is the item
    NotANumber,    // not a 32-bit whole number: Text is the value, Range the accepted one
    OutOfRange,    // a whole number outside Range: Text is the value
    ValueTwice,    // Text is the value
    TooManyValues, // a list of more than Limit values: Text is the item or list
    NoValues,      // an empty list of a grid
    SweptTwice,    // a setting with two lists in one grid
    TooManyCells,  // a grid of more than Limit cells; Setting is the list that passed it
    Unreadable,    // a grid read back from a file that does not hold one
};

// A list, a range or a grid that cannot be swept. Its message names the
// command line's option, and the caller reports it as bad input; a window
// words it in its own language from the rest.
struct TSweepError : std::invalid_argument {
    TSweepError(TSweepErrorKind kind, const std::string& message,
                std::optional<TSetting> setting = std::nullopt, std::string text = {},
                uint64_t limit = 0, std::optional<TSettingRange> range = std::nullopt)
        : std::invalid_argument(message), Kind(kind), Setting(setting), Text(std::move(text)),
          Limit(limit), Range(range) {}

    TSweepErrorKind Kind;
    std::optional<TSetting> Setting;
    std::string Text;
    uint64_t Limit;
    std::optional<TSettingRange> Range;
};

// Every value the command line, the settings file and the reports take.
inline constexpr TSettingRange kAnySettingValue{std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()};

// Reads a list of one setting: one value, values separated by commas, or an
// inclusive range a..b (a <= b), which may also be an item of a comma list.
// Each value is a whole number within `accepted`: the command line takes any
// 32-bit value, a window what its control offers (the table's
// ControlRange). A value given twice, an empty item and more than
// kMaxSweepCells values are refused. Throws TSweepError, whose message
// names the setting's option.
std::vector<int32_t> ParseSweepList(const std::string& text, TSetting setting,
                                    TSettingRange accepted = kAnySettingValue);

struct TSweepAxis {
    TSetting Setting = TSetting::Risk;
    std::vector<int32_t> Values;
};

// The cells in grid order: the first axis varies slowest, the last fastest,
// like nested loops written in the order the axes were given.
class TSweepGrid {
  public:
    TSweepGrid() = default;
    // Settings without an axis keep their value in `base`. Throws TSweepError
    // for an empty axis, a setting swept twice or more than kMaxSweepCells
    // cells: what a window checks its lists against, once each is read.
    TSweepGrid(TRunSettings base, std::vector<TSweepAxis> axes);

    uint64_t Cells() const { return CellCount; }
    const TRunSettings& Base() const { return BaseSettings; }
    const std::vector<TSweepAxis>& Axes() const { return SweptAxes; }
    TRunSettings CellSettings(uint64_t cell) const;

  private:
    TRunSettings BaseSettings;
    std::vector<TSweepAxis> SweptAxes;
    uint64_t CellCount = 1;
};

} // namespace terzine
