#pragma once

#include <cstdint>
#include <string>

namespace terzine {

// The number list's line for a spin: the zero after eight blanks, a red number
// alone, a black number after fifteen blanks, so the list reads as columns.
std::string NumberLine(int32_t number);

// The street list's line for a spin: two blanks and the street 0..12.
std::string StreetLine(int32_t number);

// Appends one line of a spin list file: the number line ended by CR LF.
void AppendSpinListLine(std::string& out, int32_t number);

} // namespace terzine
