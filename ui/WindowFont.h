// The windows' font, apart from their colours: the layouts size every text
// with it.
#pragma once

#include <QFont>

namespace terzine {

// "Times New Roman" at a height in pixels; fontconfig gives the metric twin
// Liberation Serif where the original is not installed.
QFont WindowFont(int pixels, bool bold);

} // namespace terzine
