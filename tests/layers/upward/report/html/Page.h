/*
 * Declares page() and includes Report.h, which its definition relies on.
 */
#pragma once

#include "report/Report.h"

int page();
