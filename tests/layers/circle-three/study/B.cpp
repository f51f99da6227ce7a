/*
 * Defines b() as whatever c() returns, declared in C.h.
 */
#include "study/B.h"

#include "study/C.h"

int b() {
    return c();
}
