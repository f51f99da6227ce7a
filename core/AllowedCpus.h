#pragma once

// How many CPUs the process may keep busy: the only place that asks the
// system, so that a container, a CPU set, a batch job's binding or taskset
// is obeyed wherever threads are counted.

namespace terzine {

// Under Linux, the CPUs of the process's affinity mask, lowered by a cgroup
// CPU quota when one is set (core/CgroupCpuLimit.h); elsewhere, the
// machine's hardware threads. At least 1.
unsigned AllowedCpus();

} // namespace terzine
