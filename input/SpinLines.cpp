#include "input/SpinLines.h"

#include "core/Wheel.h"

namespace terzine {

std::string NumberLine(int32_t number) {
    const std::string digits = std::to_string(number);
    if (number == 0) return std::string(8, ' ') + digits;
    // Numbers off the wheel never reach the list; should one come, it takes
    // the black column rather than reading outside the colour table.
    const bool red = number > 0 && number <= 36 && NumberColour[number] == kColourRed;
    return red ? digits : std::string(15, ' ') + digits;
}

std::string StreetLine(int32_t number) { return "  " + std::to_string(TerzinaOf(number)); }

void AppendSpinListLine(std::string& out, int32_t number) {
    out += NumberLine(number);
    out += "\r\n";
}

} // namespace terzine
