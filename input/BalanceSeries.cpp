/*
 * Stores balances and stakes point by point and finds the extremes over any stretch of them. Push
 * adds a summary block whenever the size reaches a multiple of kBlockSpins, and PopBack removes it
 * again. Blocks therefore matches the complete blocks exactly, which Envelope relies on.
 */
#include "input/BalanceSeries.h"

#include <algorithm>
#include <limits>

namespace terzine {
namespace {

TBalanceSeries::TEnvelope Merge(TBalanceSeries::TEnvelope a, const TBalanceSeries::TEnvelope& b) {
    a.MinBalance = std::min(a.MinBalance, b.MinBalance);
    a.MaxBalance = std::max(a.MaxBalance, b.MaxBalance);
    a.MaxStake = std::max(a.MaxStake, b.MaxStake);
    return a;
}

constexpr TBalanceSeries::TEnvelope kEmpty{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 0};

} // namespace

void TBalanceSeries::Restart(int64_t spinsBefore) {
    SpinsBefore = spinsBefore;
    Balances.clear();
    Stakes.clear();
    Blocks.clear();
}

void TBalanceSeries::Push(int64_t balance, int64_t stake) {
    constexpr int64_t kMaxStake = std::numeric_limits<uint32_t>::max();
    Balances.push_back(balance);
    Stakes.push_back(static_cast<uint32_t>(std::clamp<int64_t>(stake, 0, kMaxStake)));
    if (size() % kBlockSpins != 0) return;
    TEnvelope block = kEmpty;
    for (size_t i = size() - kBlockSpins; i < size(); ++i) Include(block, i);
    Blocks.push_back(block);
}

void TBalanceSeries::PopBack() {
    // Tested before the points go: at size 128 the last point belongs to complete block 1, which
    // must leave too; at 127 it belongs to none.
    if (size() % kBlockSpins == 0) Blocks.pop_back();
    Balances.pop_back();
    Stakes.pop_back();
}

void TBalanceSeries::Include(TEnvelope& envelope, size_t i) const {
    envelope = Merge(envelope, {Balances[i], Balances[i], Stakes[i]});
}

TBalanceSeries::TEnvelope TBalanceSeries::Envelope(size_t from, size_t to) const {
    TEnvelope envelope = kEmpty;
    size_t i = from;
    for (; i < to && i % kBlockSpins != 0; ++i) Include(envelope, i);
    // For 10 to 200: points 10..63 singly, blocks 1 and 2, then points 192..199.
    for (; i + kBlockSpins <= to; i += kBlockSpins) envelope = Merge(envelope, Blocks[i / kBlockSpins]);
    for (; i < to; ++i) Include(envelope, i);
    return envelope;
}

} // namespace terzine
