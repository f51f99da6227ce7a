/*
 * Defines table() as the result of study(), declared in Study.h.
 */
#include "core/Wheel.h"

#include "study/Study.h"

int table() {
    return study();
}
