/*
 * Defines sweep() as the result of sweepReport(), whose header includes Sweep.h.
 */
#include "study/Sweep.h"

#include "study/SweepReport.h"

int sweep() {
    return sweepReport();
}
