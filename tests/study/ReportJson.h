#pragma once

#include <nlohmann/json.hpp>

namespace terzine::test {

// A study's or sweep's JSON report without its "performance" (time, rate,
// threads, which differ from run to run), and without each cell's: what is
// left must be the same for the same games.
inline nlohmann::json WithoutPerformance(nlohmann::json report) {
    report.erase("performance");
    if (report.contains("cells"))
        for (nlohmann::json& cell : report["cells"])
            cell.erase("performance");
    return report;
}

} // namespace terzine::test
