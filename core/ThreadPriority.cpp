#include "core/ThreadPriority.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace terzine {

namespace {

// Low enough that an interactive program always comes first, high enough
// that other background work of the user still shares the processor.
constexpr int kBackgroundNice = 10;

} // namespace

void LowerThreadPriority() {
#if defined(__linux__)
    // Under Linux, both calls act on one thread: the batch class tells the
    // scheduler that the thread is not interactive, and the nice level, set
    // by thread id, weighs it against every other thread. A failure leaves
    // the thread as it was, which is only slower for the window.
    sched_param none{};
    none.sched_priority = 0;
    sched_setscheduler(0, SCHED_BATCH, &none);
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    const int now = getpriority(PRIO_PROCESS, thread);
    if (now < kBackgroundNice) setpriority(PRIO_PROCESS, thread, kBackgroundNice);
#endif
}

} // namespace terzine
