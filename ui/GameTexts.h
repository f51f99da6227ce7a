#pragma once

#include "core/RunSettings.h"

#include <QString>

namespace terzine {

// The texts that reach the window from the engine below it, which knows no
// Qt: the game's messages and the settings table's captions, in the
// window's language.
QString GameText(const char* text);
QString CaptionOf(TSetting setting);

} // namespace terzine
