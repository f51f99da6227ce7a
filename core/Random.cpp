/*
 * Derives the generator's seed from the system clock's time within the day.
 */
#include "core/Random.h"

#include <chrono>

namespace terzine {

void TRandom::Randomize() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto msOfDay = duration_cast<milliseconds>(now).count() % (24LL * 60 * 60 * 1000);
    const auto ms = static_cast<uint32_t>(msOfDay);
    // 01:02:03.004 splits into 1, 2, 3, 4 and gives 3723004.
    Seed = SeedFromTimeOfDay(ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

} // namespace terzine
