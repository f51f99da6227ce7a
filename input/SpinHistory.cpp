#include "input/SpinHistory.h"

#include "core/Wheel.h"

namespace terzine {

void TSpinHistory::ListSpin(int32_t number) {
    Numbers.push_back(static_cast<uint8_t>(number));
    Streets.push_back(static_cast<uint8_t>(TerzinaOf(number)));
}

void TSpinHistory::RemoveNewest() {
    Numbers.pop_back();
    if (!Streets.empty()) Streets.pop_back();
}

} // namespace terzine
