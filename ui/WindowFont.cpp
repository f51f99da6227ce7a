// The windows' font at a given height.
#include "ui/WindowFont.h"

namespace terzine {

QFont WindowFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace terzine
