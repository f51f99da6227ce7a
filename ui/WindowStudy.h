#pragma once

// A window's study or sweep: the background job, and the reports the
// window shows and saves of it, which the job itself does not know. A
// sweep of one cell is a study, and is reported as one, as the terminal
// does.

#include "job/StudyJob.h"

#include <string>

namespace terzine {

struct THtmlCaptions;

class TWindowStudy : public TStudyJob {
  public:
    using TStudyJob::TStudyJob;

    // The report of `terzine-sim study`, or of `terzine-sim sweep` (with
    // --exact when the job solves it too) for the same run, as text or JSON.
    std::string ReportText() const;
    std::string ReportJson() const;
    // The JSON report as the whole content of `path`, through the program's
    // one save path; throws TIoError.
    void SaveReport(const std::string& path) const;
    // The run's self-contained page in the words of `captions`, with the
    // command that writes it again: a study's report, its histograms and
    // the first games replayed from their streams; a sweep's charts and
    // cells. Throws TIoError.
    void SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const;
    // A study's row per game, or a sweep's row per cell, as `--csv` writes
    // them. Throws TIoError.
    void SaveCsv(const std::string& path) const;
};

} // namespace terzine
