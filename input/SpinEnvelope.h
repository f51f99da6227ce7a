#pragma once

#include "input/ChartScale.h"

#include <cstdint>
#include <vector>

namespace terzine {

// The balance and stake of a run spin by spin, kept as at most kColumns
// chart columns whatever the run's length, which need not be known in
// advance: every column covers Width() spins (the last one fewer), and once
// all are full, neighbours merge in pairs and the width doubles. Each
// column's envelope stays exact.
class TSpinEnvelope {
  public:
    static constexpr size_t kColumns = 1024;

    void Push(int64_t balance, int64_t stake);

    int64_t Spins() const { return SpinCount; }
    int64_t Width() const { return ColumnSpins; }
    // In spin order; spins are counted from 1.
    const std::vector<TChartColumn>& Columns() const { return Kept; }

  private:
    void MergePairs();

    std::vector<TChartColumn> Kept;
    int64_t ColumnSpins = 1;
    int64_t SpinCount = 0;
};

} // namespace terzine
