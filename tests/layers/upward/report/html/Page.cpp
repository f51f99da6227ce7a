/*
 * Defines page() as the result of report(), whose declaration arrives through Page.h.
 */
#include "report/html/Page.h"

#include "Page.h"
#include "ui_Page.h"

int page() {
    return report();
}
