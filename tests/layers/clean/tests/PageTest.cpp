/*
 * Uses the sum of page() and spin() as the exit status, where zero means success.
 */
#include "report/html/Page.h"
#include "core/Wheel.h"
#include "support/Files.h"

int main() {
    return page() + spin();
}
