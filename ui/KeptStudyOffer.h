#pragma once

// A start after a crash brings back the study the dead program was playing
// in its study window, to go on from its checkpoint.

namespace terzine {

class TSideWindows;

// A study kept in the study window's checkpoint opens that window on its
// settings, which offers to go on; a checkpoint that cannot go on is
// removed, and the user told why. Nothing without a checkpoint.
void OfferKeptStudy(TSideWindows& windows);

} // namespace terzine
