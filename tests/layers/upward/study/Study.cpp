/*
 * Defines study() as the sum of spin(), readSpin() and stopLevel().
 */
#include "study/Study.h"

#include "core/Wheel.h"
#include "study/Study.moc"

int study() {
    return spin() + readSpin() + stopLevel();
}
