/*
 * Declares report() and passes Study.h on to whoever includes it.
 */
#pragma once

#include "study/Study.h"

int report();
