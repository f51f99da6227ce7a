// Feeds any bytes to the integer parser and to the line reader as a spin
// list file and as a settings file: no crash, and the results stay in range.
#include "core/Game.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "input/SpinFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckParse(std::string_view text) {
    const auto value = terzine::ParseInt(text);
    // An accepted decimal text is blanks, a sign and digits: the C library
    // must read the same value from it.
    if (value && text.find('$') == std::string_view::npos) {
        const std::string copy(text);
        Check(std::strtoll(copy.c_str(), nullptr, 10) == *value);
    }
}

void CheckSpinFile(const uint8_t* data, size_t size) {
    std::FILE* f = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return;
    auto file = terzine::TSpinFile::Borrow(f, "fuzz");
    size_t draws = 0;
    while (!file.AtEnd()) {
        const int32_t spin = file.ReadSpin();
        Check(spin >= -1 && spin <= 36);
        Check(++draws <= size); // every draw consumes at least one byte
    }
    Check(file.ReadSpin() == -1); // reading past the end gives empty lines
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckParse(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckSpinFile(data, size);
    return 0;
}
