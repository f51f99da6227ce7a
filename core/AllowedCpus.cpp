#include "core/AllowedCpus.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include "core/CgroupCpuLimit.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#endif

namespace terzine {
namespace {

unsigned HardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

#if defined(__linux__)

// A set too small for the kernel's CPU numbers is refused with EINVAL, so
// the set grows until it holds them all: machines exceed 1024 CPUs.
unsigned AffinityCpus() {
    constexpr int kMostCpus = 1 << 22;
    for (int cpus = 1024; cpus <= kMostCpus; cpus *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(cpus), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        if (::sched_getaffinity(0, size, set.get()) == 0)
            return static_cast<unsigned>(CPU_COUNT_S(size, set.get()));
        if (errno != EINVAL) break;
    }
    return HardwareThreads();
}

// /proc and /sys files report no size, so they are read to their end.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

#endif

} // namespace

unsigned AllowedCpus() {
#if defined(__linux__)
    const unsigned affine = std::max(1u, AffinityCpus());
    return std::min(affine, CgroupCpuLimit(ReadWholeFile).value_or(affine));
#elif defined(__EMSCRIPTEN__)
    // One worker by default: each is a Web Worker of a fixed pool
    // (cmake/Web.cmake), and the engine's figures do not depend on how many.
    return 1;
#else
    return HardwareThreads();
#endif
}

} // namespace terzine
