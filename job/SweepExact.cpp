/*
 * Turns a sweep's cells into questions for the exact solver and puts the answers back, matching
 * the two by position, so the order of the questions must stay that of the cells.
 */
#include "job/SweepExact.h"

namespace terzine {

std::vector<TExactCell> ExactCellsOf(const std::vector<TSweepCell>& cells) {
    std::vector<TExactCell> questions;
    questions.reserve(cells.size());
    for (const TSweepCell& cell : cells)
        questions.push_back({cell.Config.Settings, cell.Config.MaxSpins, cell.Config.Method});
    return questions;
}

// Works from the plan alone, so the answers can be solved before or without playing the games.
std::vector<TExactCell> ExactCellsOf(const TSweepConfig& config) {
    std::vector<TExactCell> questions;
    questions.reserve(config.Grid.Cells());
    for (uint64_t cell = 0; cell < config.Grid.Cells(); ++cell) {
        const TStudyConfig study = CellConfig(config, cell);
        questions.push_back({study.Settings, study.MaxSpins, study.Method});
    }
    return questions;
}

// Summarizes an empty outcome for each cell, so it has its settings but no games.
std::vector<TSweepCell> UnplayedCells(const TSweepConfig& config) {
    std::vector<TSweepCell> cells;
    cells.reserve(config.Grid.Cells());
    for (uint64_t cell = 0; cell < config.Grid.Cells(); ++cell)
        cells.push_back(SummarizeCell(config, cell, TStudyOutcome{}));
    return cells;
}

void SolveSweepExact(std::vector<TSweepCell>& cells, const std::atomic<bool>& stop,
                     const TExactCellsConfig& pool, const TExactCellSolved& onSolved) {
    std::vector<TExactBeside> answers = SolveExactCells(ExactCellsOf(cells), stop, pool, onSolved);
    // Answer i belongs to question i, which was built from cell i.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].Exact = std::move(answers[i]);
}

} // namespace terzine
