#pragma once

// The exact answers of a sweep's cells, solved together by the pool of
// exact/ExactCells.h, and the cells of a sweep that plays no games and
// gives its exact figures alone.

#include "exact/ExactCells.h"
#include "study/Sweep.h"

#include <vector>

namespace terzine {

// What each cell asks the solver: its settings, spins and method.
std::vector<TExactCell> ExactCellsOf(const std::vector<TSweepCell>& cells);
std::vector<TExactCell> ExactCellsOf(const TSweepConfig& config);

// Every cell of `config` with no game played: what a sweep of exact
// figures alone reports, once each cell has its answer.
std::vector<TSweepCell> UnplayedCells(const TSweepConfig& config);

// Solves the exact answer of every cell of `cells` on `pool.Threads`
// threads and sets it in the cell; `onSolved` sees each as it is found.
void SolveSweepExact(std::vector<TSweepCell>& cells, const std::atomic<bool>& stop,
                     const TExactCellsConfig& pool, const TExactCellSolved& onSolved = {});

} // namespace terzine
