/*
 * Declares stopLevel() and brings in spin() by including Wheel.h.
 */
#pragma once

#include "core/Wheel.h"

int stopLevel();
