#include "study/StudyJob.h"

#include "core/TextFile.h"
#include "study/StudyReport.h"

namespace terzine {

TStudyJob::TStudyJob(const TStudyConfig& config, std::function<void()> onFinished)
    : StudyConfig(config), LatestProgress{0, config.Games, 0, {}},
      Thread([this, onFinished = std::move(onFinished)] { Run(onFinished); }) {}

TStudyJob::~TStudyJob() {
    Stop();
    // The thread member is joined by its own destructor, before the rest
    // of the job goes.
}

void TStudyJob::Run(std::function<void()> onFinished) {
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
        std::lock_guard lock(ProgressMutex);
        LatestProgress = {StudyOutcome.GamesDone, StudyConfig.Games,
                          static_cast<uint64_t>(StudyOutcome.Stats.TotalSpins),
                          StudyOutcome.Elapsed};
    }
    Done.store(true, std::memory_order_release);
    if (onFinished) onFinished();
}

TStudyProgress TStudyJob::Progress() const {
    std::lock_guard lock(ProgressMutex);
    return LatestProgress;
}

std::string TStudyJob::ReportText() const {
    return StudyText(StudyConfig, Summarize(StudyConfig, StudyOutcome));
}

std::string TStudyJob::ReportJson() const {
    return StudyJson(StudyConfig, Summarize(StudyConfig, StudyOutcome));
}

void TStudyJob::SaveReport(const std::string& path) const {
    WriteWholeFile(path, ReportJson());
}

void TStudyJob::SaveCsv(const std::string& path) {
    Rows.Save(path);
}

} // namespace terzine
