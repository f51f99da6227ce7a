#include "study/SweepGrid.h"

#include <unordered_set>

namespace terzine {

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The values of one item, a value or a range, appended to `values`.
void AppendItem(const std::string& item, const std::string& option,
                const std::function<int32_t(const std::string&)>& parseValue,
                std::vector<int32_t>& values) {
    const size_t dots = item.find("..");
    if (dots == std::string::npos) {
        values.push_back(parseValue(item));
        return;
    }
    const std::string low = item.substr(0, dots), high = item.substr(dots + 2);
    if (low.empty() || high.empty() || high.find("..") != std::string::npos)
        throw TSweepError(option + ": " + Quoted(item) + " is not a range a..b");
    const int64_t first = parseValue(low), last = parseValue(high);
    if (first > last)
        throw TSweepError(option + ": the range " + Quoted(item) + " is reversed; write " + high +
                          ".." + low);
    if (static_cast<uint64_t>(last - first) + values.size() >= kMaxSweepCells)
        throw TSweepError(option + ": " + Quoted(item) + " gives more than " +
                          std::to_string(kMaxSweepCells) + " values");
    for (int64_t value = first; value <= last; ++value)
        values.push_back(static_cast<int32_t>(value));
}

void RefuseRepeats(const std::vector<int32_t>& values, const std::string& option) {
    std::unordered_set<int32_t> seen;
    for (const int32_t value : values)
        if (!seen.insert(value).second)
            throw TSweepError(option + ": " + std::to_string(value) + " is given twice");
}

} // namespace

std::vector<int32_t> ParseSweepList(const std::string& text, const std::string& option,
                                    const std::function<int32_t(const std::string&)>& parseValue) {
    std::vector<int32_t> values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty()) throw TSweepError(option + ": " + Quoted(text) + " has an empty item");
        AppendItem(item, option, parseValue, values);
        if (values.size() > kMaxSweepCells)
            throw TSweepError(option + ": " + Quoted(text) + " gives more than " +
                              std::to_string(kMaxSweepCells) + " values");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    RefuseRepeats(values, option);
    return values;
}

TSweepGrid::TSweepGrid(TRunSettings base, std::vector<TSweepAxis> axes)
    : BaseSettings(base), SweptAxes(std::move(axes)) {
    std::string options;
    for (size_t i = 0; i < SweptAxes.size(); ++i) {
        const TSweepAxis& axis = SweptAxes[i];
        const std::string option = InfoOf(axis.Setting).Option;
        options += (i ? ", " : "") + option;
        if (axis.Values.empty()) throw TSweepError(option + ": no values");
        for (size_t j = 0; j < i; ++j)
            if (SweptAxes[j].Setting == axis.Setting) throw TSweepError(option + ": given twice");
        // Each axis holds at most kMaxSweepCells values, so the product
        // checked at every step stays far from overflowing.
        CellCount *= axis.Values.size();
        if (CellCount > kMaxSweepCells)
            throw TSweepError(options + ": the grid has more than " +
                              std::to_string(kMaxSweepCells) + " cells");
    }
}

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
