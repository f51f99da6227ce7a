/*
 * Turns the text of one setting's value list into numbers, and combines such lists into a grid of
 * cells. A list is split at its commas, each item is read as a value or a range, and repeats are
 * looked for once everything is read. The grid then checks its axes and multiplies their sizes
 * into the cell count. Cells are not stored: a cell's number is decoded into one value per axis
 * when its settings are asked for. Both stages throw TSweepError at the first problem they meet.
 */
#include "study/SweepGrid.h"

#include "core/Text.h"

#include <unordered_set>

namespace terzine {

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Reads one list, each error worded as the command line has always put it.
class TListReader {
  public:
    TListReader(TSetting setting, TSettingRange accepted)
        : Setting(setting), Option(InfoOf(setting).Option), Accepted(accepted) {}

    // Good for one call per reader, since the collected values are moved out at the end.
    std::vector<int32_t> Read(const std::string& text) {
        size_t start = 0;
        while (true) {
            // The item after the last comma is read too, so both "" and "3," fail with an empty
            // item.
            const size_t comma = text.find(',', start);
            const std::string item =
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (item.empty())
                Fail(TSweepErrorKind::EmptyItem, text, Quoted(text) + " has an empty item");
            AppendItem(item);
            // Catches single values that pass the limit; a range is measured in AppendItem before
            // it is expanded.
            if (Values.size() > kMaxSweepCells) FailTooMany(text);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Runs last, so "3,3,x" is refused for its x and not for the repeated 3.
        RefuseRepeats();
        return std::move(Values);
    }

  private:
    [[noreturn]] void Fail(TSweepErrorKind kind, const std::string& text,
                           const std::string& what) const {
        // Limit and Range are filled only for the kinds that use them; the other kinds carry 0 and
        // nothing.
        throw TSweepError(kind, Option + ": " + what, Setting, text,
                          kind == TSweepErrorKind::TooManyValues ? kMaxSweepCells : 0,
                          kind == TSweepErrorKind::NotANumber || kind == TSweepErrorKind::OutOfRange
                              ? std::optional(Accepted)
                              : std::nullopt);
    }

    [[noreturn]] void FailTooMany(const std::string& text) const {
        Fail(TSweepErrorKind::TooManyValues, text,
             Quoted(text) + " gives more than " + std::to_string(kMaxSweepCells) + " values");
    }

    int32_t Value(const std::string& text) const {
        // Both failures share one message and differ only in their kind: no number at all, or one
        // outside Accepted.
        const std::optional<int32_t> value = ParseInt(text);
        if (!value || *value < Accepted.Low || *value > Accepted.High)
            Fail(value ? TSweepErrorKind::OutOfRange : TSweepErrorKind::NotANumber, text,
                 Quoted(text) + " is not a whole number from " + std::to_string(Accepted.Low) +
                     " to " + std::to_string(Accepted.High));
        return *value;
    }

    // The values of one item, a value or a range.
    void AppendItem(const std::string& item) {
        const size_t dots = item.find("..");
        if (dots == std::string::npos) {
            Values.push_back(Value(item));
            return;
        }
        const std::string low = item.substr(0, dots), high = item.substr(dots + 2);
        // The split is at the first "..", so "1..2..3" leaves "2..3" as its upper end and is
        // refused here.
        if (low.empty() || high.empty() || high.find("..") != std::string::npos)
            Fail(TSweepErrorKind::NotARange, item, Quoted(item) + " is not a range a..b");
        // 64 bits keep last - first from overflowing on the widest range, and let the loop below
        // step past the largest 32-bit value and stop.
        const int64_t first = Value(low), last = Value(high);
        if (first > last)
            Fail(TSweepErrorKind::ReversedRange, item,
                 "the range " + Quoted(item) + " is reversed; write " + high + ".." + low);
        // The difference is one less than the number of values, hence >=. Into an empty list
        // 1..100000 gives 99999 and passes, while 1..100001 gives 100000 and is refused. Checking
        // first keeps a huge range from being expanded.
        if (static_cast<uint64_t>(last - first) + Values.size() >= kMaxSweepCells)
            FailTooMany(item);
        for (int64_t value = first; value <= last; ++value)
            Values.push_back(static_cast<int32_t>(value));
    }

    // Compares across items, so overlapping ranges count as well: "1..3,3..5" fails at the second
    // 3.
    void RefuseRepeats() const {
        std::unordered_set<int32_t> seen;
        for (const int32_t value : Values)
            if (!seen.insert(value).second)
                Fail(TSweepErrorKind::ValueTwice, std::to_string(value),
                     std::to_string(value) + " is given twice");
    }

    const TSetting Setting;
    const std::string Option;
    const TSettingRange Accepted;
    // In the order written, which becomes the order of the cells along this axis.
    std::vector<int32_t> Values;
};

} // namespace

std::vector<int32_t> ParseSweepList(const std::string& text, TSetting setting,
                                    TSettingRange accepted) {
    return TListReader(setting, accepted).Read(text);
}

// With no axes the loop does not run and CellCount keeps its initial 1: the base settings alone.
TSweepGrid::TSweepGrid(TRunSettings base, std::vector<TSweepAxis> axes)
    : BaseSettings(base), SweptAxes(std::move(axes)) {
    std::string options;
    for (size_t i = 0; i < SweptAxes.size(); ++i) {
        const TSweepAxis& axis = SweptAxes[i];
        const std::string option = InfoOf(axis.Setting).Option;
        // Grows axis by axis, so that a grid found too large names every option up to the one that
        // passed the limit.
        options += (i ? ", " : "") + option;
        if (axis.Values.empty())
            throw TSweepError(TSweepErrorKind::NoValues, option + ": no values", axis.Setting);
        for (size_t j = 0; j < i; ++j)
            if (SweptAxes[j].Setting == axis.Setting)
                throw TSweepError(TSweepErrorKind::SweptTwice, option + ": given twice",
                                  axis.Setting);
        // Each axis holds at most kMaxSweepCells values, so the product
        // checked at every step stays far from overflowing.
        CellCount *= axis.Values.size();
        // Axes of 400 and 300 values fail at the second, with 120000 cells, and the error carries
        // that second setting.
        if (CellCount > kMaxSweepCells)
            throw TSweepError(TSweepErrorKind::TooManyCells,
                              options + ": the grid has more than " +
                                  std::to_string(kMaxSweepCells) + " cells",
                              axis.Setting, {}, kMaxSweepCells);
    }
}

// Reads the cell number as digits in a mixed base, the last axis being the lowest digit. With axes
// of 2 and 3 values, cell 4 takes value 4 % 3 = 1 of the last axis, then 4 / 3 = 1 gives value 1
// of the first. The number must be below Cells(): here cell 6 would wrap round to the settings of
// cell 0.
TRunSettings TSweepGrid::CellSettings(uint64_t cell) const {
    TRunSettings settings = BaseSettings;
    for (auto axis = SweptAxes.rbegin(); axis != SweptAxes.rend(); ++axis) {
        const uint64_t size = axis->Values.size();
        settings[axis->Setting] = axis->Values[cell % size];
        cell /= size;
    }
    return settings;
}

} // namespace terzine
