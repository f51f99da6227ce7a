#include "study/StudyHistogram.h"

#include <algorithm>

namespace terzine {

void TGrowingHistogram::Add(int64_t value) {
    if (State.Total == 0) State.Origin = State.Low = State.High = value;
    State.Low = std::min(State.Low, value);
    State.High = std::max(State.High, value);
    while (value < State.Origin)
        GrowDown();
    while (value >= State.Origin + State.Width * kBins)
        GrowUp();
    ++State.Counts[BinOf(value)];
    ++State.Total;
}

// Doubles the bins and adds the old span below them: old bins 2i and 2i+1
// become new bin kBins/2 + i.
void TGrowingHistogram::GrowDown() {
    std::array<uint64_t, kBins> merged{};
    for (int bin = 0; bin < kBins; ++bin)
        merged[kBins / 2 + bin / 2] += State.Counts[bin];
    State.Counts = merged;
    State.Origin -= State.Width * kBins;
    State.Width *= 2;
}

// Doubles the bins and adds the old span above them: old bins 2i and 2i+1
// become new bin i.
void TGrowingHistogram::GrowUp() {
    std::array<uint64_t, kBins> merged{};
    for (int bin = 0; bin < kBins; ++bin)
        merged[bin / 2] += State.Counts[bin];
    State.Counts = merged;
    State.Width *= 2;
}

std::optional<TGrowingHistogram> TGrowingHistogram::FromParts(const TParts& parts) {
    TBigInt counted = 0;
    for (const uint64_t count : parts.Counts)
        counted += count;
    const bool widthValid = parts.Width > 0 && (parts.Width & (parts.Width - 1)) == 0 &&
                            parts.Width <= (TBigInt{1} << 64);
    if (!widthValid || counted != parts.Total) return std::nullopt;
    const bool empty = parts.Total == 0;
    if (empty && (parts.Origin != 0 || parts.Width != 1 || parts.Low != 0 || parts.High != 0))
        return std::nullopt;
    // The bins must cover every value seen, and the extremes must fall in
    // bins that hold a count.
    const TBigInt end = parts.Origin + parts.Width * kBins;
    if (!empty && (parts.Low > parts.High || parts.Low < parts.Origin || parts.High >= end))
        return std::nullopt;
    TGrowingHistogram histogram;
    histogram.State = parts;
    if (!empty &&
        (!parts.Counts[histogram.BinOf(parts.Low)] || !parts.Counts[histogram.BinOf(parts.High)]))
        return std::nullopt;
    return histogram;
}

int TGrowingHistogram::BinOf(int64_t value) const {
    return static_cast<int>((value - State.Origin) / State.Width);
}

int TGrowingHistogram::FirstUsedBin() const {
    for (int bin = 0; bin < kBins; ++bin)
        if (State.Counts[bin]) return bin;
    return 0;
}

int TGrowingHistogram::LastUsedBin() const {
    for (int bin = kBins - 1; bin >= 0; --bin)
        if (State.Counts[bin]) return bin;
    return 0;
}

} // namespace terzine
