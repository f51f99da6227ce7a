#include "exact/ExactCells.h"

#include "core/JoiningThread.h"
#include "exact/Exact.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include <unistd.h>

namespace terzine {

namespace {

// What a cell's solve weighs, sized once: nothing for a cell with no chain
// to solve (the manual method, or a chain refused as too large before
// anything is done).
struct TSolveWeight {
    // The time a solve takes grows with its states and the spins it plays.
    double Work = 0;
    // The memory it holds while it runs.
    uint64_t Bytes = 0;
};

std::vector<TSolveWeight> SolveWeights(const std::vector<TExactCell>& cells) {
    std::vector<TSolveWeight> weights(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].Method == TMethod::Manual) continue;
        const TExactSize size = ExactSize(cells[i].Settings, cells[i].MaxSpins);
        if (size.Bytes > static_cast<double>(kExactMemoryLimit)) continue;
        weights[i] = {size.States * static_cast<double>(cells[i].MaxSpins),
                      static_cast<uint64_t>(size.Bytes)};
    }
    return weights;
}

// The largest work first, ties in cell order.
std::vector<uint64_t> SolveOrder(const std::vector<TSolveWeight>& weights) {
    std::vector<uint64_t> order(weights.size());
    for (uint64_t cell = 0; cell < order.size(); ++cell)
        order[cell] = cell;
    std::stable_sort(order.begin(), order.end(), [&weights](uint64_t a, uint64_t b) {
        return weights[a].Work > weights[b].Work;
    });
    return order;
}

std::optional<uint64_t> MemInfoAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024;
        meminfo.ignore(256, '\n');
    }
    return std::nullopt;
}

// Hands the cells out in solving order, each once its memory is free, and
// gathers the answers.
class TExactPool {
  public:
    TExactPool(const std::vector<TExactCell>& cells, const std::atomic<bool>& stop,
               const TExactCellsConfig& config, const TExactCellSolved& onSolved)
        : Cells(cells), Stop(stop), Config(config), OnSolved(onSolved),
          Weights(SolveWeights(cells)), Order(SolveOrder(Weights)), Answers(cells.size()),
          Budget(config.MemoryBytes ? *config.MemoryBytes
                                    : AvailableMemoryBytes().value_or(UINT64_MAX)) {}

    std::vector<TExactBeside> Run() {
        const size_t workers =
            std::clamp<size_t>(Config.Threads, 1, std::max<size_t>(Cells.size(), 1));
        {
            std::vector<TJoiningThread> threads;
            for (size_t i = 0; i < workers; ++i)
                threads.emplace_back([this] { Work(); });
        }
        return std::move(Answers);
    }

  private:
    struct TTaken {
        uint64_t Cell = 0;
        uint64_t Bytes = 0;
    };

    void Work() {
        if (Config.OnWorkerStart) Config.OnWorkerStart();
        while (const std::optional<TTaken> taken = Take()) {
            const TExactCell& cell = Cells[taken->Cell];
            TExactBeside answer = Stopped() ? TExactBeside{std::nullopt, Config.WhyStopped}
                                            : ExactBeside(cell.Settings, cell.MaxSpins, cell.Method,
                                                          Stop, Config.WhyStopped);
            Release(*taken);
            Deliver(taken->Cell, std::move(answer));
        }
    }

    bool Stopped() const { return Stop.load(std::memory_order_relaxed); }

    // The next cell, once its memory fits beside the solves under way; after
    // a stop the cells left go at once, to say so.
    std::optional<TTaken> Take() {
        std::unique_lock lock(Mutex);
        while (Next < Order.size()) {
            const TTaken taken{Order[Next], Weights[Order[Next]].Bytes};
            if (Stopped() || Running == 0 || taken.Bytes <= Budget - std::min(Budget, InUse)) {
                ++Next;
                ++Running;
                InUse += taken.Bytes;
                return taken;
            }
            // The stop flag may be raised by a signal handler, which cannot
            // notify, hence the timed wait.
            MemoryFreed.wait_for(lock, std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    void Release(const TTaken& taken) {
        {
            std::lock_guard lock(Mutex);
            --Running;
            InUse -= taken.Bytes;
        }
        MemoryFreed.notify_all();
    }

    void Deliver(uint64_t cell, TExactBeside answer) {
        std::lock_guard lock(DeliverMutex);
        Answers[cell] = std::move(answer);
        if (OnSolved) OnSolved(cell, Answers[cell]);
    }

    const std::vector<TExactCell>& Cells;
    const std::atomic<bool>& Stop;
    const TExactCellsConfig& Config;
    const TExactCellSolved& OnSolved;
    const std::vector<TSolveWeight> Weights;
    const std::vector<uint64_t> Order;
    std::vector<TExactBeside> Answers;
    const uint64_t Budget;
    std::mutex Mutex;
    std::condition_variable MemoryFreed;
    size_t Next = 0;
    size_t Running = 0;
    uint64_t InUse = 0;
    std::mutex DeliverMutex;
};

} // namespace

std::optional<uint64_t> AvailableMemoryBytes() {
    if (std::optional<uint64_t> available = MemInfoAvailable()) return available;
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return std::nullopt;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

std::vector<uint64_t> ExactSolveOrder(const std::vector<TExactCell>& cells) {
    return SolveOrder(SolveWeights(cells));
}

std::vector<TExactBeside> SolveExactCells(const std::vector<TExactCell>& cells,
                                          const std::atomic<bool>& stop,
                                          const TExactCellsConfig& config,
                                          const TExactCellSolved& onSolved) {
    return TExactPool(cells, stop, config, onSolved).Run();
}

} // namespace terzine
