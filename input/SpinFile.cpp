#include "input/SpinFile.h"

#include "core/Text.h"

namespace terzine {

int32_t SpinFromLine(const std::string& line) {
    const int32_t value = ParseIntOr(Trim(line), TSpinFile::kNoSpin);
    // Numbers off the wheel are refused like negative ones, so that every
    // spin that is listed and settled lies on the wheel.
    return (value >= 0 && value <= 36) ? value : TSpinFile::kNoSpin;
}

// The line is never held whole: a single line of gigabytes costs no memory.
int32_t TSpinFile::ReadSpin() {
    const int32_t spin = SpinFromLine(Reader.ReadNumberText());
    ++LinesRead;
    if (spin != kNoSpin) ++SpinsGiven;
    return spin;
}

} // namespace terzine
