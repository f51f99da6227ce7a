#pragma once

// The grid of a sweep: a list of values for some of the five settings, and
// every combination of them as one cell.

#include "study/SimRun.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terzine {

// A sweep of more cells would run for days and its report be unreadable.
constexpr uint64_t kMaxSweepCells = 100000;

// A list, a range or a grid that cannot be swept; the message names the
// option, and the caller reports it as bad input.
struct TSweepError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Reads a list of one setting: one value, values separated by commas, or an
// inclusive range a..b (a <= b), which may also be an item of a comma list.
// Each value goes through `parseValue`, which throws for a value the setting
// refuses. A value given twice, an empty item and more than kMaxSweepCells
// values are refused. Throws TSweepError naming `option`.
std::vector<int32_t> ParseSweepList(const std::string& text, const std::string& option,
                                    const std::function<int32_t(const std::string&)>& parseValue);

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
    // cells.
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
