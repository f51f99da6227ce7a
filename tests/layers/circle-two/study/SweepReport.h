/*
 * Declares sweepReport() and brings in sweep(), the function that calls it.
 */
#pragma once

#include "study/Sweep.h"

int sweepReport();
