/*
 * Packs number and kind into one byte: 17 from a file becomes 17 + 64 = 81.
 */
#include "input/SpinHistory.h"

#include "core/Wheel.h"

namespace terzine {

void TSpinHistory::ListSpin(int32_t number, TSpinKind kind) {
    Codes.push_back(static_cast<uint8_t>(number | static_cast<int32_t>(kind) << kKindShift));
}

int32_t TSpinHistory::StreetAtRow(size_t row) const { return TerzinaOf(NumberAtRow(row)); }

} // namespace terzine
