/*
 * Defines report() as the result of chart(), declared one folder below.
 */
#include "report/Report.h"

#include "report/html/Chart.h"

int report() { return chart(); }
