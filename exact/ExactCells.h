#pragma once

// The exact answers of many cells at once, for a sweep or a window that
// compares settings: the solves share the machine's threads and memory, the
// largest first so that the last ones to end are short, and each answer is
// handed over as soon as it is found. A cell's answer is the one ExactBeside
// gives it alone: solves share nothing.

#include "core/ExactAnswer.h"
#include "core/Method.h"
#include "core/RunSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace terzine {

// One question: what ExactBeside is asked.
struct TExactCell {
    TRunSettings Settings;
    uint64_t MaxSpins = 0;
    TMethod Method = TMethod::Auto;
};

struct TExactCellsConfig {
    // Solves at once, at most; 0 counts as 1.
    unsigned Threads = 1;
    // The memory the solves may take together; nothing reads what the
    // machine has available now. One solve always runs, whatever it takes.
    std::optional<uint64_t> MemoryBytes;
    // What a cell not solved once the stop is raised says instead.
    const char* WhyStopped = "interrupted";
    // First thing on every thread that solves: where a window lowers their
    // priority.
    std::function<void()> OnWorkerStart;
};

// Called once per cell, on the threads that solve, one call at a time.
using TExactCellSolved = std::function<void(uint64_t cell, const TExactBeside& answer)>;

// The memory the system can give without swapping, from /proc/meminfo's
// MemAvailable, else from the free pages; nothing when neither is known.
std::optional<uint64_t> AvailableMemoryBytes();

// The order the cells are solved in: the largest chain times the spins it
// may play first, ties in cell order. Answers without a chain come last.
std::vector<uint64_t> ExactSolveOrder(const std::vector<TExactCell>& cells);

// Solves every cell and returns the answers in cell order; `onSolved` sees
// each as it is found. Once `stop` is raised the solves under way are given
// up and every cell left says `config.WhyStopped`, through `onSolved` too.
std::vector<TExactBeside> SolveExactCells(const std::vector<TExactCell>& cells,
                                          const std::atomic<bool>& stop,
                                          const TExactCellsConfig& config,
                                          const TExactCellSolved& onSolved = {});

} // namespace terzine
