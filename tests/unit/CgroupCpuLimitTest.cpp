/*
 * Checks how textual CPU quotas become a CPU count, and how a process's limit is found among its
 * cgroup files. Both tests are tables of rows, each traced by name or input so that a failing row
 * can be told from the others. The lookup takes its files through a reader callback, which here
 * answers from the row's own map of paths to contents, so a row describes a whole machine with its
 * cgroup line, mounts and quota files. The expected value is an optional: empty means that no
 * quota applies, which differs from any number of CPUs.
 */
#include "core/CgroupCpuLimit.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>

namespace terzine {
namespace {

// The count is quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, 100001 /
// 100000 gives 2 as well, and 1 / 1000000 still gives 1. A positive quota therefore never yields
// zero CPUs. The text is taken strictly: a sign, an exponent, a trailing letter or a second number
// makes it no quota, while the newline at the end is accepted.
TEST(CpusOfQuotaTest, RoundsTheQuotaUpAndIgnoresWhatIsNoQuota) {
    struct TCase {
        const char* Quota;
        const char* Period;
        std::optional<unsigned> Cpus;
    };
    // The two huge quotas mark the range. 18446744073709551615 is 2^64 - 1, the largest 64-bit
    // value, and its count is held at UINT_MAX instead of being cut to its low bits; one more no
    // longer fits in 64 bits and is no quota. A zero period is no quota either, as nothing can be
    // divided by it.
    const TCase cases[] = {
        {"150000", "100000", 2u},
        {"50000", "100000", 1u},
        {"100000", "100000", 1u},
        {"100001", "100000", 2u},
        {"1", "1000000", 1u},
        {"250000\n", "100000\n", 3u}, // as the files end
        {"18446744073709551615", "1", UINT_MAX},
        {"max", "100000", std::nullopt},
        {"-1", "100000", std::nullopt},
        {"0", "100000", std::nullopt},
        {"100000", "0", std::nullopt},
        {"", "100000", std::nullopt},
        {"100000", "", std::nullopt},
        {"1e5", "100000", std::nullopt},
        {"100000x", "100000", std::nullopt},
        {"+100000", "100000", std::nullopt},
        {"100000 7", "100000", std::nullopt},
        {"18446744073709551616", "1", std::nullopt},
    };
    for (const TCase& c : cases) {
        // One operand has to be a std::string, since two C strings cannot be joined with +.
        SCOPED_TRACE(std::string(c.Quota) + " / " + c.Period);
        // An empty optional equals only another empty one, so a result of 0 would fail the rows
        // that expect no quota.
        EXPECT_EQ(CpusOfQuota(c.Quota, c.Period), c.Cpus);
    }
}

// The mounts of a cgroup v2 system, and of a v1 system whose cpuset
// controller, listed first, must not be taken for cpu.
constexpr const char* kUnifiedMounts =
    "25 30 0:23 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
    "30 25 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// The last line mounts a cgroup2 hierarchy beside the v1 ones, so a v1 row with a "0::" line has a
// second place to look. No row puts a cpu.max under it, and the v1 quota must still be found.
constexpr const char* kV1Mounts =
    "33 26 0:28 / /sys/fs/cgroup/cpuset rw,nosuid,nodev,noexec,relatime shared:8 - cgroup "
    "cgroup rw,cpuset\n"
    "35 26 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid,nodev,noexec,relatime shared:10 - cgroup "
    "cgroup rw,cpu,cpuacct\n"
    "36 26 0:31 / /sys/fs/cgroup/unified rw,nosuid,nodev,noexec,relatime shared:11 - cgroup2 "
    "cgroup2 rw\n";
// A container's view of v1: the cpu hierarchy shows only its own cgroup.
constexpr const char* kContainerV1Mounts =
    "1200 1190 0:30 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro,nosuid,nodev,noexec,relatime - "
    "cgroup cgroup rw,cpu,cpuacct\n";

// Has to equal the cpu mount point in both v1 tables, comma included: the v1 rows build their map
// keys from it, and a key that differs by one character is a file that does not exist.
constexpr const char* kCpuDir = "/sys/fs/cgroup/cpu,cpuacct";

using TFiles = std::map<std::string, std::string>;

// A cgroup is bound by its own quota and by those of its ancestors, so the smallest count wins.
// With quotas of 1 CPU at the app, 8 at the slice and 4 at the mount's root the answer is 1; with
// "max" at the app and 3 at the slice it is 3. A level whose quota is missing or malformed is
// passed over without ending the walk.
TEST(CgroupCpuLimitTest, TakesTheFewestCpusFromTheProcessCgroupUpToTheMount) {
    struct TCase {
        const char* Name;
        // Contents by full path. A path left out stands for a file that cannot be read, unlike one
        // mapped to an empty string.
        TFiles Files;
        std::optional<unsigned> Cpus;
    };
    // The mount point followed by the path from /proc/self/cgroup: "0::/user.slice/app" under
    // /sys/fs/cgroup.
    const std::string app = "/sys/fs/cgroup/user.slice/app";
    const std::string slice = "/sys/fs/cgroup/user.slice";
    const std::string job = std::string(kCpuDir) + "/batch/job1";
    const std::string batch = std::string(kCpuDir) + "/batch";
    // In the container row the mount's root field, /docker/abc, equals the process's cgroup path,
    // so that part must be taken off and the quota read right in the mount point. Looking for
    // /docker/abc below it would find nothing.
    const TCase cases[] = {
        {"v2, no quota anywhere",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "max 100000\n"},
          {slice + "/cpu.max", "max 100000\n"}},
         std::nullopt},
        {"v2, one and a half CPUs round up",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "150000 100000\n"}},
         2u},
        {"v2, half a CPU is one",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "50000 100000\n"}},
         1u},
        {"v2, a parent's quota binds its child",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "max 100000\n"},
          {slice + "/cpu.max", "300000 100000\n"}},
         3u},
        {"v2, a parent's larger quota leaves the child's",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "100000 100000\n"},
          {slice + "/cpu.max", "800000 100000\n"},
          {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}},
         1u},
        {"v2, the mount's own root counts",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "400000 100000\n"},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         2u},
        {"v2, a container at its cgroup's root",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         2u},
        {"v2, a cgroup above the container's is read at its root",
         {{"/proc/self/cgroup", "0::/../..\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         2u},
        {"v2, without mountinfo the usual mount",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"}, {app + "/cpu.max", "200000 100000\n"}},
         2u},
        {"v2, a malformed quota leaves its parent's",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "150000\n"},
          {slice + "/cpu.max", "300000 100000\n"}},
         3u},
        {"v2, malformed quotas only",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {app + "/cpu.max", "abc 100000\n"},
          {slice + "/cpu.max", "150000 0\n"},
          {"/sys/fs/cgroup/cpu.max", ""}},
         std::nullopt},
        {"v1, -1 is no quota",
         {{"/proc/self/cgroup", "5:cpuset:/other\n4:cpu,cpuacct:/batch/job1\n0::/batch/job1\n"},
          {"/proc/self/mountinfo", kV1Mounts},
          {job + "/cpu.cfs_quota_us", "-1\n"},
          {job + "/cpu.cfs_period_us", "100000\n"}},
         std::nullopt},
        {"v1, the cpu controller's quota, not cpuset's folder",
         {{"/proc/self/cgroup", "5:cpuset:/other\n4:cpu,cpuacct:/batch/job1\n0::/batch/job1\n"},
          {"/proc/self/mountinfo", kV1Mounts},
          {job + "/cpu.cfs_quota_us", "250000\n"},
          {job + "/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpuset/other/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpuset/other/cpu.cfs_period_us", "100000\n"}},
         3u},
        {"v1, a parent's quota binds its child",
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/batch/job1\n"},
          {"/proc/self/mountinfo", kV1Mounts},
          {job + "/cpu.cfs_quota_us", "-1\n"},
          {job + "/cpu.cfs_period_us", "100000\n"},
          {batch + "/cpu.cfs_quota_us", "200000\n"},
          {batch + "/cpu.cfs_period_us", "100000\n"}},
         2u},
        {"v1, a quota without its period is none",
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/batch/job1\n"},
          {"/proc/self/mountinfo", kV1Mounts},
          {job + "/cpu.cfs_quota_us", "200000\n"}},
         std::nullopt},
        {"v1, a container's mount shows only its own cgroup",
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/docker/abc\n"},
          {"/proc/self/mountinfo", kContainerV1Mounts},
          {std::string(kCpuDir) + "/cpu.cfs_quota_us", "150000\n"},
          {std::string(kCpuDir) + "/cpu.cfs_period_us", "100000\n"}},
         2u},
        {"v1 and v2 side by side: the fewer",
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/batch/job1\n0::/user.slice/app\n"},
          {"/proc/self/mountinfo", std::string(kUnifiedMounts) + kV1Mounts},
          {job + "/cpu.cfs_quota_us", "400000\n"},
          {job + "/cpu.cfs_period_us", "100000\n"},
          {app + "/cpu.max", "300000 100000\n"}},
         3u},
        {"no /proc/self/cgroup", {{"/proc/self/mountinfo", kUnifiedMounts}}, std::nullopt},
        {"lines that are no cgroup",
         {{"/proc/self/cgroup", "garbage\n4\n\n"},
          {"/proc/self/mountinfo", "nonsense - \n"},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Captures the row by reference, which holds because the reader is used only within this
        // pass of the loop.
        const TReadText read = [&](const std::string& path) -> std::optional<std::string> {
            const auto file = c.Files.find(path);
            if (file == c.Files.end()) return std::nullopt;
            return file->second;
        };
        EXPECT_EQ(CgroupCpuLimit(read), c.Cpus);
    }
}

} // namespace
} // namespace terzine
