/*
 * Declares a() and brings in b() by including B.h.
 */
#pragma once

#include "study/B.h"

int a();
