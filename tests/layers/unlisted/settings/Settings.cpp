/*
 * Defines stopLevel() as the result of help(), declared in Helper.h.
 */
#include "settings/Settings.h"

#include "extra/Helper.h"

int stopLevel() {
    return help();
}
