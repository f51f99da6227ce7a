#pragma once

// The reports as one self-contained HTML page: no script, no file or address
// outside the page, the charts as inline SVG with tooltips, its own CSS
// (printable too). The page is well-formed XML without a namespace, so that
// an XML checker reads it as it is and a browser reads it as HTML.
//
// Every caption comes from a table, English unless the caller gives its
// own, so that the window can write its page in its own language. A figure
// the JSON report also holds carries that report's JSON pointer and the
// exact value (data-json, data-value), so the two can be compared; in a
// sweep's table the row carries the cell's pointer and each figure its
// place under it (data-key).

#include "input/SpinEnvelope.h"
#include "report/ExactReport.h"
#include "report/html/HtmlCaptions.h"
#include "study/GamePaths.h"
#include "study/StudyHistogram.h"
#include "study/Sweep.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terzine {

// What a study page shows beyond its report.
struct TStudyCharts {
    TGameHistograms Histograms;
    std::vector<TGamePath> Paths;
};

std::string StudyHtmlPage(const TSweepCell& cell, const TStudyCharts& charts,
                          const THtmlSource& source,
                          const THtmlCaptions& captions = EnglishHtmlCaptions());

std::string SweepHtmlPage(const TSweepConfig& config, const TSweepOutcome& outcome,
                          const THtmlSource& source,
                          const THtmlCaptions& captions = EnglishHtmlCaptions());

// A study's page for a study, a sweep's for a sweep.
std::string RunHtmlReport(const TSweepConfig& config, const TSweepOutcome& outcome,
                          const TStudyCharts& charts, const THtmlSource& source);

std::string ExactHtmlPage(const TExactQuestion& question, const TExactAnswer& answer,
                          double seconds, const THtmlSource& source,
                          const THtmlCaptions& captions = EnglishHtmlCaptions());

// A single run of terzine-sim: what it played and how it ended.
struct TSingleRun {
    TMethod Method = TMethod::Auto;
    TRunSettings Settings;
    std::string Seed;
    std::string Generator;
    // The spins asked for, or the spin file read.
    std::optional<uint64_t> RandomSpins;
    std::string SpinFile;
    std::optional<uint64_t> Game;
    bool IgnoreStops = false;
    // The figures as the summary names them: its caption and JSON key.
    struct TFigure {
        std::string Caption;
        std::string Key;
        int64_t Value = 0;
    };
    std::vector<TFigure> Figures;
    TGameEnd End = TGameEnd::Unfinished;
    std::string EndCaption;
    TSpinEnvelope Balance;
    double Seconds = 0;
};

std::string SingleRunHtmlPage(const TSingleRun& run, const THtmlSource& source,
                              const THtmlCaptions& captions = EnglishHtmlCaptions());

} // namespace terzine
