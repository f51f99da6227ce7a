#pragma once

#include "input/ChunkedStack.h"

#include <cstdint>

namespace terzine {

// The two lists of the spin history, one byte a line: the number list
// (emptied by a new game, an import and before an undo's restore) and the
// street list (kept for the program's life). Row 0 is the newest spin, as
// the lists show it. Lines are built only for the rows on screen.
class TSpinHistory {
public:
    // Lists a spin 0..36 at the top of both lists.
    void ListSpin(int32_t number);

    size_t NumberCount() const { return Numbers.size(); }
    int32_t NumberAtRow(size_t row) const { return Numbers[Numbers.size() - 1 - row]; }
    // Oldest first, as a spin list file holds them.
    int32_t NumberInOrder(size_t index) const { return Numbers[index]; }

    size_t StreetCount() const { return Streets.size(); }
    int32_t StreetAtRow(size_t row) const { return Streets[Streets.size() - 1 - row]; }

    void ClearNumbers() { Numbers.clear(); }
    // Removes the top line of both lists (the number list must not be empty).
    void RemoveNewest();

    size_t MemoryBytes() const { return Numbers.MemoryBytes() + Streets.MemoryBytes(); }

private:
    TChunkedStack<uint8_t> Numbers;
    TChunkedStack<uint8_t> Streets;
};

} // namespace terzine
