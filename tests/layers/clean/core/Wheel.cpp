/*
 * Defines spin(), which takes no input and returns 0 every time.
 */
#include "core/Wheel.h"

#include <random>

int spin() {
    return 0;
}
