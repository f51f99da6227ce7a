#pragma once

// The CPU quota of the cgroups a Linux process runs in, read from the text of
// /proc and /sys files that the caller supplies, so that any tree of cgroups
// can be laid out in a test.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// A file's whole text; nothing when it cannot be read.
using TReadText = std::function<std::optional<std::string>(const std::string& path)>;

// The CPUs a quota of `quota` microseconds every `period` leaves: the ratio
// rounded up, at least 1. Nothing for no limit ("max" in cgroup v2, -1 in
// v1) and for text that is not a positive whole number.
std::optional<unsigned> CpusOfQuota(std::string_view quota, std::string_view period);

// The fewest CPUs any CPU quota leaves the process, from its own cgroup up
// to the root of the controller's mount, as /proc/self/cgroup and
// /proc/self/mountinfo place them: cpu.max under cgroup v2, cpu.cfs_quota_us
// and cpu.cfs_period_us under the cpu controller of v1. Nothing when no
// quota is set; a file missing or malformed counts as no quota.
std::optional<unsigned> CgroupCpuLimit(const TReadText& read);

} // namespace terzine
