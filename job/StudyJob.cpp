#include "job/StudyJob.h"

#include "core/Saturating.h"
#include "exact/Exact.h"


namespace terzine {

TStudyJob::TStudyJob(const TStudyConfig& config, std::function<void()> onFinished, bool withExact)
    : TStudyJob(StudySweep(config), std::move(onFinished), withExact) {}

TStudyJob::TStudyJob(const TSweepConfig& config, std::function<void()> onFinished, bool withExact)
    : Plan(config), WithExact(withExact), ExactAnswers(withExact ? config.Grid.Cells() : 0),
      LatestProgress{0, SaturatingProduct(config.Grid.Cells(), CellConfig(config, 0).Games), 0, {}},
      Thread([this, onFinished = std::move(onFinished)] { Run(onFinished); }) {}

TStudyJob::~TStudyJob() {
    Stop();
    // The thread member is joined by its own destructor, before the rest
    // of the job goes.
}

// The cells one after another, as a sweep plays them; a stop gives up the
// rest.
void TStudyJob::SolveExactAnswers() {
    for (uint64_t cell = 0; cell < ExactAnswers.size(); ++cell) {
        const TStudyConfig config = CellConfig(Plan, cell);
        ExactAnswers[cell] =
            ExactBeside(config.Settings, config.MaxSpins, config.Method, StopFlag, "stopped");
    }
}

void TStudyJob::Run(std::function<void()> onFinished) {
    // The solver takes one thread beside the games', and stops with them.
    std::jthread exact;
    if (WithExact) exact = std::jthread([this] { SolveExactAnswers(); });
    TSweepCallbacks callbacks;
    if (IsStudy(Plan))
        callbacks.OnGame = [this](const TGameResult& game) {
            Balances.Add(game);
            Rows.WriteRow(game);
        };
    callbacks.OnCell = [this](uint64_t cell, const TStudyOutcome& outcome) {
        if (cell == 0) FirstCellOutcome = outcome;
    };
    callbacks.OnProgress = [this](const TStudyProgress& progress) {
        std::lock_guard lock(ProgressMutex);
        LatestProgress = progress;
    };
    Played = RunSweep(Plan, StopFlag, callbacks);
    {
        std::lock_guard lock(ProgressMutex);
        uint64_t games = 0, spins = 0;
        for (const TSweepCell& cell : Played.Cells) {
            games += cell.Summary.Games;
            spins += static_cast<uint64_t>(cell.Summary.TotalSpins);
        }
        LatestProgress = {games, LatestProgress.GamesTotal, spins, Played.Elapsed};
    }
    if (exact.joinable()) exact.join();
    Done.store(true, std::memory_order_release);
    if (onFinished) onFinished();
}

TStudyProgress TStudyJob::Progress() const {
    std::lock_guard lock(ProgressMutex);
    return LatestProgress;
}

std::optional<TExactBeside> TStudyJob::Exact() const {
    return ExactAnswers.empty() ? std::nullopt : ExactAnswers.front();
}

TSweepCell TStudyJob::Cell() const {
    TSweepCell cell = SummarizeCell(Plan, 0, FirstCellOutcome);
    cell.Exact = Exact();
    return cell;
}

TSweepOutcome TStudyJob::SweepOutcome() const {
    TSweepOutcome outcome = Played;
    for (TSweepCell& cell : outcome.Cells)
        if (cell.Index < ExactAnswers.size()) cell.Exact = ExactAnswers[cell.Index];
    return outcome;
}

void TStudyJob::SaveCsv(const std::string& path) {
    Rows.Save(path);
}

} // namespace terzine
