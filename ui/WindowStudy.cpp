/*
 * Turns the job's results into text, JSON, HTML or CSV, each method choosing the study's form for
 * a sweep of one cell and the sweep's form otherwise.
 */
#include "ui/WindowStudy.h"

#include "commands/CommandWords.h"
#include "core/TextFile.h"
#include "report/SweepReport.h"
#include "report/html/HtmlPage.h"
#include "study/GamePaths.h"

#include <nlohmann/json.hpp>

namespace terzine {

std::string TWindowStudy::ReportText() const {
    if (!IsStudy(Sweep())) return SweepText(Sweep(), SweepOutcome());
    return StudyCellText(Cell());
}

std::string TWindowStudy::ReportJson() const {
    if (!IsStudy(Sweep())) return SweepJson(Sweep(), SweepOutcome());
    // A study's JSON is dumped on a single line, and the newline ends it.
    return StudyCellJson(Cell()).dump() + "\n";
}

void TWindowStudy::SaveReport(const std::string& path) const {
    WriteWholeFile(path, ReportJson());
}

void TWindowStudy::SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const {
    if (!IsStudy(Sweep())) {
        const TSweepOutcome outcome = SweepOutcome();
        // The first cell stands for all of them when deciding whether the command asks for exact
        // answers; an outcome with no cells asks for none.
        const bool exact = !outcome.Cells.empty() && outcome.Cells.front().Exact.has_value();
        const THtmlSource source{ReproducingCommand(Sweep(), exact, path), {}};
        WriteWholeFile(path, SweepHtmlPage(Sweep(), outcome, source, captions));
        return;
    }
    const TSweepCell cell = Cell();
    // The games to replay are bounded by the number the cell's summary counts.
    const TStudyCharts charts{Histograms(), ReplayFirstGames(Config(), cell.Summary.Games)};
    const THtmlSource source{ReproducingCommand(Sweep(), cell.Exact.has_value(), path), {}};
    WriteWholeFile(path, StudyHtmlPage(cell, charts, source, captions));
}

void TWindowStudy::SaveCsv(const std::string& path) const {
    if (IsStudy(Sweep()))
        TStudyJob::SaveCsv(path);
    else
        WriteWholeFile(path, SweepCsv(SweepOutcome()));
}

} // namespace terzine
