#pragma once

// The study window's study: the background job, and the reports the window
// shows and saves of it, which the job itself does not know.

#include "job/StudyJob.h"

#include <string>

namespace terzine {

struct THtmlCaptions;

class TWindowStudy : public TStudyJob {
  public:
    using TStudyJob::TStudyJob;

    // The report of `terzine-sim study` (with --exact when the job solves it
    // too) for the same study, as text or JSON.
    std::string ReportText() const;
    std::string ReportJson() const;
    // The JSON report as the whole content of `path`, through the program's
    // one save path; throws TIoError.
    void SaveReport(const std::string& path) const;
    // The study's self-contained page in the words of `captions`: the
    // report, its histograms and the first games replayed from their
    // streams, with the command that writes it again. Throws TIoError.
    void SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const;
};

} // namespace terzine
