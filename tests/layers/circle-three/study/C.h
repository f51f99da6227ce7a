/*
 * Declares c() and includes A.h, which leads on to B.h.
 */
#pragma once

#include "study/A.h"

int c();
