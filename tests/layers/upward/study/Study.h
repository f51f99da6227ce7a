/*
 * Declares study() and passes on the input and settings headers its definition needs.
 */
#pragma once

#include "input/SpinFile.h"
#include "settings/Settings.h"

int study();
