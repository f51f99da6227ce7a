/*
 * Defines readSpin() as the result of stopLevel(), declared in Settings.h.
 */
#include "input/SpinFile.h"

#include "core/Wheel.h"
#include "settings/Settings.h"

int readSpin() {
    return stopLevel();
}
