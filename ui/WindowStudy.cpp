#include "ui/WindowStudy.h"

#include "commands/CommandWords.h"
#include "core/TextFile.h"
#include "report/SweepReport.h"
#include "report/html/HtmlPage.h"
#include "study/GamePaths.h"

#include <nlohmann/json.hpp>

namespace terzine {

std::string TWindowStudy::ReportText() const {
    return StudyCellText(Cell());
}

std::string TWindowStudy::ReportJson() const {
    return StudyCellJson(Cell()).dump() + "\n";
}

void TWindowStudy::SaveReport(const std::string& path) const {
    WriteWholeFile(path, ReportJson());
}

void TWindowStudy::SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const {
    const TSweepCell cell = Cell();
    const TStudyCharts charts{Histograms(), ReplayFirstGames(Config(), cell.Summary.Games)};
    const THtmlSource source{ReproducingCommand(Sweep(), cell.Exact.has_value(), path), {}};
    WriteWholeFile(path, StudyHtmlPage(cell, charts, source, captions));
}

} // namespace terzine
