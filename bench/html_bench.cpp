// The HTML page of a 10,000-cell sweep: its size and the time it takes to
// write, against the goals of under 12 MB and under 2 s.

#include "report/html/HtmlPage.h"

#include <atomic>
#include <chrono>
#include <cstdio>

using namespace terzine;

int main() {
    TSweepConfig config;
    config.Study.Games = 2;
    config.Study.Seed = 1;
    config.Study.Threads = 2;
    std::vector<int32_t> levels;
    for (int32_t level = 1; level <= 100; ++level)
        levels.push_back(level);
    config.Grid =
        TSweepGrid(TRunSettings{}, {{TSetting::StopWin, levels}, {TSetting::StopLoss, levels}});
    const std::atomic<bool> stop{false};
    const TSweepOutcome outcome = RunSweep(config, stop);

    double best = 1e9;
    size_t bytes = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        bytes = SweepHtmlPage(config, outcome, {"terzine-sim sweep ...", {}}).size();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const bool met = megabytes < 12 && best < 2;
    std::printf("10,000-cell sweep page: %.2f MB (goal < 12), written in %.3f s (best of 3; goal < "
                "2): %s\n",
                megabytes, best, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
