#include "core/CgroupCpuLimit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

namespace terzine {
namespace {

// Where a cgroup hierarchy is mounted: `Root` is the cgroup it shows at
// `Point`, which is "/" unless a container sees only its own part.
struct TCgroupMount {
    std::string Root;
    std::string Point;
};

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The words of `text`, whatever blanks and line ends separate them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    constexpr std::string_view kBlanks = " \t\r\n";
    for (size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
        const size_t end = text.find_first_of(kBlanks, start);
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(kBlanks, end);
    }
    return words;
}

bool Lists(std::string_view commaList, std::string_view item) {
    const std::vector<std::string_view> items = Split(commaList, ',');
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::optional<uint64_t> PositiveNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

std::optional<unsigned> Fewer(std::optional<unsigned> a, std::optional<unsigned> b) {
    if (!a || !b) return a ? a : b;
    return std::min(*a, *b);
}

// The mount of the first hierarchy of type `type` ("cgroup2", "cgroup")
// whose super options list `option` (any, when empty). A mountinfo line
// reads "id parent device root point options [tags] - type source super".
std::optional<TCgroupMount> MountOf(std::string_view mountinfo, std::string_view type,
                                    std::string_view option) {
    for (std::string_view line : Split(mountinfo, '\n')) {
        const size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const std::vector<std::string_view> mount = Words(line.substr(0, dash));
        const std::vector<std::string_view> kind = Words(line.substr(dash + 3));
        if (mount.size() < 5 || kind.size() < 3 || kind[0] != type) continue;
        if (option.empty() || Lists(kind[2], option))
            return TCgroupMount{std::string(mount[3]), std::string(mount[4])};
    }
    return std::nullopt;
}

// The process's cgroup in the unified (v2) hierarchy, whose controller list
// is empty, or else in the v1 hierarchy that lists the cpu controller. A
// /proc/self/cgroup line reads "id:controllers:path".
std::optional<std::string> CgroupPath(std::string_view cgroups, bool unified) {
    for (std::string_view line : Split(cgroups, '\n')) {
        const size_t first = line.find(':');
        if (first == std::string_view::npos) continue;
        const size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        if (unified ? controllers.empty() : Lists(controllers, "cpu"))
            return std::string(line.substr(second + 1));
    }
    return std::nullopt;
}

// The process's cgroup as a path under the mount point, without a trailing
// slash: empty for the mount's own root. A cgroup outside what the mount
// shows (a container's view of a cgroup above its own: "/../..") is taken
// as the mount's root, the most the process can see.
std::string UnderMount(std::string path, const TCgroupMount& mount) {
    const std::vector<std::string_view> names = Split(path, '/');
    if (!path.starts_with('/') || std::find(names.begin(), names.end(), "..") != names.end())
        return "";
    if (mount.Root != "/") {
        const bool inside = path.starts_with(mount.Root) &&
                            (path.size() == mount.Root.size() || path[mount.Root.size()] == '/');
        path = inside ? path.substr(mount.Root.size()) : "";
    }
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// The fewest CPUs `limitIn` finds in any folder from the process's cgroup up
// to the mount point: a parent's quota binds its children too.
template <typename LimitIn>
std::optional<unsigned> FewestUpToMount(const TCgroupMount& mount, std::string path,
                                        LimitIn limitIn) {
    std::optional<unsigned> fewest;
    for (;;) {
        fewest = Fewer(fewest, limitIn(mount.Point + path));
        if (path.empty()) return fewest;
        path.erase(path.rfind('/'));
    }
}

// The CPUs cgroup v2's "quota period" or "max period" in one folder leaves.
std::optional<unsigned> CpuMaxIn(const TReadText& read, const std::string& folder) {
    const std::optional<std::string> max = read(folder + "/cpu.max");
    if (!max) return std::nullopt;
    const std::vector<std::string_view> words = Words(*max);
    if (words.size() != 2) return std::nullopt;
    return CpusOfQuota(words[0], words[1]);
}

// The CPUs cgroup v1's quota and period in one folder leave.
std::optional<unsigned> CfsQuotaIn(const TReadText& read, const std::string& folder) {
    const std::optional<std::string> quota = read(folder + "/cpu.cfs_quota_us");
    const std::optional<std::string> period = read(folder + "/cpu.cfs_period_us");
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

std::optional<unsigned> UnifiedLimit(const TReadText& read, std::string_view cgroups,
                                     std::string_view mountinfo) {
    const std::optional<std::string> path = CgroupPath(cgroups, true);
    if (!path) return std::nullopt;
    const TCgroupMount mount =
        MountOf(mountinfo, "cgroup2", "").value_or(TCgroupMount{"/", "/sys/fs/cgroup"});
    return FewestUpToMount(mount, UnderMount(*path, mount),
                           [&](const std::string& folder) { return CpuMaxIn(read, folder); });
}

std::optional<unsigned> CpuControllerLimit(const TReadText& read, std::string_view cgroups,
                                           std::string_view mountinfo) {
    const std::optional<std::string> path = CgroupPath(cgroups, false);
    const std::optional<TCgroupMount> mount = MountOf(mountinfo, "cgroup", "cpu");
    if (!path || !mount) return std::nullopt;
    return FewestUpToMount(*mount, UnderMount(*path, *mount),
                           [&](const std::string& folder) { return CfsQuotaIn(read, folder); });
}

} // namespace

std::optional<unsigned> CpusOfQuota(std::string_view quota, std::string_view period) {
    const std::vector<std::string_view> quotaWords = Words(quota), periodWords = Words(period);
    if (quotaWords.size() != 1 || periodWords.size() != 1) return std::nullopt;
    const std::optional<uint64_t> micros = PositiveNumber(quotaWords[0]);
    const std::optional<uint64_t> every = PositiveNumber(periodWords[0]);
    if (!micros || !every) return std::nullopt;
    const uint64_t cpus = *micros / *every + (*micros % *every != 0);
    return static_cast<unsigned>(std::min<uint64_t>(cpus, UINT_MAX));
}

std::optional<unsigned> CgroupCpuLimit(const TReadText& read) {
    const std::optional<std::string> cgroups = read("/proc/self/cgroup");
    if (!cgroups) return std::nullopt;
    const std::string mountinfo = read("/proc/self/mountinfo").value_or("");
    // A hybrid system has both kinds; the quota is wherever the cpu
    // controller is, and a missing file leaves the other kind to answer.
    return Fewer(UnifiedLimit(read, *cgroups, mountinfo),
                 CpuControllerLimit(read, *cgroups, mountinfo));
}

} // namespace terzine
