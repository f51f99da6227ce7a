#pragma once

#include "input/ChunkedStack.h"

#include <cstdint>

namespace terzine {

// Where a listed spin came from, which decides how it is replayed: a drawn
// number took one draw of the generator before the automatic procedure, a
// number read from a spin file took none, and a keypad number went to the
// manual procedure.
enum class TSpinKind : uint8_t { Drawn = 0, FromFile = 1, Manual = 2 };

// The two lists of the spin history in one byte a spin: the number (0..36)
// and its kind. The street list covers every spin of the program's life; the
// number list is its newest part, since the last new game or import. Row 0
// is the newest spin, as the lists show it. Lines are built only for the
// rows on screen.
class TSpinHistory {
public:
    void ListSpin(int32_t number, TSpinKind kind);

    size_t NumberCount() const { return Codes.size() - NumbersStart; }
    int32_t NumberAtRow(size_t row) const { return NumberOf(Codes[Codes.size() - 1 - row]); }
    // Oldest first, as a spin list file holds them.
    int32_t NumberInOrder(size_t index) const { return NumberOf(Codes[NumbersStart + index]); }
    TSpinKind KindInOrder(size_t index) const { return KindOf(Codes[NumbersStart + index]); }

    size_t StreetCount() const { return Codes.size(); }
    int32_t StreetAtRow(size_t row) const;

    void ClearNumbers() { NumbersStart = Codes.size(); }
    // Removes the top line of both lists (the number list must not be empty).
    void RemoveNewest() { Codes.pop_back(); }

    size_t MemoryBytes() const { return Codes.MemoryBytes(); }

private:
    static constexpr int kKindShift = 6;
    static int32_t NumberOf(uint8_t code) { return code & ((1 << kKindShift) - 1); }
    static TSpinKind KindOf(uint8_t code) { return static_cast<TSpinKind>(code >> kKindShift); }

    TChunkedStack<uint8_t, 65536> Codes;
    size_t NumbersStart = 0;
};

} // namespace terzine
