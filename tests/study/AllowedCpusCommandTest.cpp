// The threads terzine-sim takes when not told: one for each CPU it may run
// on, here limited by taskset, and --threads still above that.

#include "SimFolderTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace terzine::test {
namespace {

// The CPUs this test may run on, by number: a machine that runs the tests
// may itself be limited, so the CPUs the program gets are chosen from these.
std::vector<int> AllowedCpuNumbers() {
    for (int cpus = 1024;; cpus *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(cpus), [](cpu_set_t* s) { CPU_FREE(s); });
        const size_t size = CPU_ALLOC_SIZE(cpus);
        if (::sched_getaffinity(0, size, set.get()) == 0) {
            std::vector<int> numbers;
            for (int cpu = 0; cpu < cpus; ++cpu)
                if (CPU_ISSET_S(cpu, size, set.get())) numbers.push_back(cpu);
            return numbers;
        }
        if (errno != EINVAL) throw std::runtime_error("cannot read this test's CPUs");
    }
}

std::string CpuList(const std::vector<int>& cpus) {
    std::string list;
    for (int cpu : cpus) {
        // Appended piece by piece: GCC 12 at -O3 takes a concatenation of a
        // literal and a temporary for an overlapping copy (-Werror=restrict).
        if (!list.empty()) list += ',';
        list += std::to_string(cpu);
    }
    return list;
}

// terzine-sim run by `taskset -c cpus`, its output captured in `ioFolder`.
TProcessResult RunOnCpus(const std::vector<int>& cpus, const std::vector<std::string>& args,
                         const std::filesystem::path& ioFolder) {
    std::vector<std::string> argv{"taskset", "-c", CpuList(cpus), TERZINE_SIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& word : argv)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const std::filesystem::path out = ioFolder / "stdout", err = ioFolder / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "taskset", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start taskset");
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for taskset");
    TProcessResult result;
    if (WIFEXITED(raw)) result.Status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result.Signal = WTERMSIG(raw);
    result.Out = ReadBytes(out);
    result.Err = ReadBytes(err);
    return result;
}

struct TThreadsCase {
    const char* Name;
    std::vector<std::string> Args;
    unsigned Threads;
};

class AllowedCpusCommandTest : public TSimFolderTest {
  protected:
    void ExpectThreads(const std::vector<int>& cpus, const std::vector<TThreadsCase>& cases) {
        for (const TThreadsCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " on CPUs " + CpuList(cpus));
            const TProcessResult run = RunOnCpus(cpus, c.Args, IoFolder("run"));
            ASSERT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(run.Err, "");
            EXPECT_EQ(nlohmann::json::parse(run.Out)["performance"]["threads"], c.Threads);
        }
    }
};

const std::vector<std::string> kStudy{"study", "--games", "2000", "--json"};
const std::vector<std::string> kSweep{"sweep", "--games", "200", "--risk", "1,2", "--json"};

TEST_F(AllowedCpusCommandTest, OneCpuGivesOneThreadUnlessToldMore) {
    const std::vector<int> allowed = AllowedCpuNumbers();
    ASSERT_FALSE(allowed.empty());
    std::vector<std::string> toldThree = kStudy;
    toldThree.insert(toldThree.end(), {"--threads", "3"});
    ExpectThreads(
        {allowed.front()},
        {{"study", kStudy, 1}, {"sweep", kSweep, 1}, {"study --threads 3", toldThree, 3}});
}

TEST_F(AllowedCpusCommandTest, TwoCpusGiveTwoThreads) {
    const std::vector<int> allowed = AllowedCpuNumbers();
    ASSERT_FALSE(allowed.empty());
    // The first and the last, apart on most machines: a count taken from
    // the highest CPU's number would be wrong. A test held to one CPU by
    // taskset binds no child, which may still get a second CPU of the
    // machine, unless a cgroup keeps it out.
    const int other = allowed.front() == 0 ? 1 : 0;
    const std::vector<int> two = allowed.size() >= 2
                                     ? std::vector<int>{allowed.front(), allowed.back()}
                                     : std::vector<int>{other, allowed.front()};
    if (allowed.size() < 2 && RunOnCpus(two, {"--version"}, IoFolder("run")).Status != 0)
        GTEST_SKIP() << "this test may run on one CPU only";
    ExpectThreads(two, {{"study", kStudy, 2}, {"sweep", kSweep, 2}});
}

} // namespace
} // namespace terzine::test
