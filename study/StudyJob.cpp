/*
 * Plays one study on a background thread that the constructor starts, then turns its outcome into
 * reports. Run hands each reported game to the histograms and the CSV rows, keeps the latest
 * progress under a mutex and raises Done near its end. The outcome, the exact answer and the
 * histograms have no lock, so they may be read only once Finished() returns true.
 */
#include "study/StudyJob.h"

#include "study/SweepReport.h"

#include "core/TextFile.h"
#include "study/CommandWords.h"
#include "study/HtmlPage.h"
#include "study/StudyReport.h"

#include <nlohmann/json.hpp>

namespace terzine {

TStudyJob::TStudyJob(const TStudyConfig& config, std::function<void()> onFinished, bool withExact)
    : StudyConfig(config), WithExact(withExact), LatestProgress{0, config.Games, 0, {}},
      Thread([this, onFinished = std::move(onFinished)] { Run(onFinished); }) {}

TStudyJob::~TStudyJob() {
    // Run never sees the stop token of std::jthread; without this flag the join would last until
    // the study had played all its games.
    Stop();
    // The thread member is joined by its own destructor, before the rest
    // of the job goes.
}

void TStudyJob::Run(std::function<void()> onFinished) {
    // The solver takes one thread beside the study's, and stops with it.
    std::jthread exact;
    if (WithExact) exact = std::jthread([this] { ExactAnswer = ExactBeside(StudyConfig, StopFlag, "stopped"); });
    TStudyCallbacks callbacks;
    callbacks.OnGame = [this](const TGameResult& game) {
        Balances.Add(game);
        Rows.WriteRow(game);
    };
    callbacks.OnProgress = [this](const TStudyProgress& progress) {
        std::lock_guard lock(ProgressMutex);
        LatestProgress = progress;
    };
    StudyOutcome = RunStudy(StudyConfig, StopFlag, callbacks);
    {
        // Replaces the last periodic report, so that a display read after the end agrees with
        // StudyOutcome.
        std::lock_guard lock(ProgressMutex);
        LatestProgress = {StudyOutcome.GamesDone, StudyConfig.Games,
                          static_cast<uint64_t>(StudyOutcome.Stats.TotalSpins),
                          StudyOutcome.Elapsed};
    }
    // The other thread writes ExactAnswer, so it must have ended before Done lets readers in.
    if (exact.joinable()) exact.join();
    // Pairs with the acquire load in Finished(): whoever reads true also sees everything written
    // above.
    Done.store(true, std::memory_order_release);
    if (onFinished) onFinished();
}

TStudyProgress TStudyJob::Progress() const {
    std::lock_guard lock(ProgressMutex);
    return LatestProgress;
}

// The window's study as the one cell the command line reports.
TSweepCell TStudyJob::Cell() const {
    TSweepCell cell = SummarizeCell(StudySweep(StudyConfig), 0, StudyOutcome);
    cell.Exact = ExactAnswer;
    return cell;
}

std::string TStudyJob::ReportText() const {
    return StudyCellText(Cell());
}

std::string TStudyJob::ReportJson() const {
    return StudyCellJson(Cell()).dump() + "\n";
}

void TStudyJob::SaveReport(const std::string& path) const {
    WriteWholeFile(path, ReportJson());
}

void TStudyJob::SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const {
    const TSweepCell cell = Cell();
    const TStudyCharts charts{Histograms(), ReplayFirstGames(StudyConfig, cell.Summary.Games)};
    const THtmlSource source{ReproducingCommand(StudySweep(StudyConfig), cell.Exact.has_value(), path), {}};
    WriteWholeFile(path, StudyHtmlPage(cell, charts, source, captions));
}

void TStudyJob::SaveCsv(const std::string& path) {
    Rows.Save(path);
}

} // namespace terzine
