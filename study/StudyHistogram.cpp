#include "study/StudyHistogram.h"

#include <algorithm>

namespace terzine {

void TGrowingHistogram::Add(int64_t value) {
    if (Total == 0) Origin = Low = High = value;
    Low = std::min(Low, value);
    High = std::max(High, value);
    while (value < Origin)
        GrowDown();
    while (value >= Origin + Width * kBins)
        GrowUp();
    ++Counts[static_cast<int>((value - Origin) / Width)];
    ++Total;
}

// Doubles the bins and adds the old span below them: old bins 2i and 2i+1
// become new bin kBins/2 + i.
void TGrowingHistogram::GrowDown() {
    std::array<uint64_t, kBins> merged{};
    for (int bin = 0; bin < kBins; ++bin)
        merged[kBins / 2 + bin / 2] += Counts[bin];
    Counts = merged;
    Origin -= Width * kBins;
    Width *= 2;
}

// Doubles the bins and adds the old span above them: old bins 2i and 2i+1
// become new bin i.
void TGrowingHistogram::GrowUp() {
    std::array<uint64_t, kBins> merged{};
    for (int bin = 0; bin < kBins; ++bin)
        merged[bin / 2] += Counts[bin];
    Counts = merged;
    Width *= 2;
}

int TGrowingHistogram::FirstUsedBin() const {
    for (int bin = 0; bin < kBins; ++bin)
        if (Counts[bin]) return bin;
    return 0;
}

int TGrowingHistogram::LastUsedBin() const {
    for (int bin = kBins - 1; bin >= 0; --bin)
        if (Counts[bin]) return bin;
    return 0;
}

} // namespace terzine
