#pragma once

// What the HTML pages share: the page's frame and CSS, the manifest and
// timing sections, and table cells that carry a figure of the JSON report.

#include "core/GameEnd.h"
#include "report/html/HtmlCaptions.h"
#include "report/html/HtmlText.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

using TManifestRows = std::vector<std::pair<std::string, std::string>>;

// The doctype, head, CSS and heading; PageClose ends the page.
std::string PageOpen(const std::string& title, const THtmlCaptions& c);
std::string PageClose();

// The program and the command line first, then `rows`; a merge's shards last.
std::string ManifestSection(const TManifestRows& rows, const THtmlSource& source,
                            const THtmlCaptions& c);

// The figures that depend on the machine, apart from everything else.
std::string TimingSection(const TManifestRows& rows, const THtmlCaptions& c);

// A <td> showing `text`; with a JSON pointer, it also carries the pointer and
// the exact value, so that a test can find the JSON report's figure.
std::string FigureCell(const std::string& text, const std::string& pointer = "",
                       std::optional<double> value = std::nullopt);
// The attributes that tie a cell to the JSON report's figure at `pointer`.
std::string FigureTie(const std::string& pointer, double value);

// A <td> of an exact value beside its estimate, `tie` its attributes that
// tie it to the JSON report. One outside the estimate's 95% interval is
// marked: a "!" after it, in colour, and saying so in its tooltip.
std::string ExactBesideCell(const std::string& text, const std::string& tie, bool outside,
                            const THtmlCaptions& c);

std::string EndCaption(TGameEnd end, const THtmlCaptions& c);

// A table row of the wheel's edge, tied to the JSON report's figure at `pointer`.
std::string WheelCostRow(const std::string& pointer, const THtmlCaptions& c);

// A section with its heading.
std::string Section(const std::string& id, const std::string& heading, const std::string& body);

} // namespace terzine
