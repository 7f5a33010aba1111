#include "history/range_latency.h"

#include <algorithm>

namespace {

// The cycles of the least distribution (see the header) below the row's own
// median rank: ceil(n / 2) at or below p50, the minimum among them.
std::int64_t atOrBelowMedian(std::int64_t answered) { return (answered + 1) / 2; }

}  // namespace

void RangeLatency::add(const PeriodFigures& row) {
    if (row.sent <= 0) return;
    sent_ += row.sent;
    const std::int64_t answered = row.sent - row.lost;
    if (answered <= 0 || !row.min || !row.max) return;
    LatencyHistogram buckets;
    if (!row.histogram.empty() && buckets.unpack(row.histogram) &&
        buckets.total() == static_cast<std::uint64_t>(answered))
        histogram_.merge(buckets);
    else
        addWithoutBuckets(row, answered);
    lowest_ = highest_ < 0 ? *row.min : std::min(lowest_, *row.min);
    highest_ = std::max(highest_, *row.max);
    if (row.jitter && answered >= 2) {
        jitterSum_ += static_cast<std::int64_t>(*row.jitter) * (answered - 1);
        jitterPairs_ += answered - 1;
    }
}

void RangeLatency::addWithoutBuckets(const PeriodFigures& row, std::int64_t answered) {
    histogram_.add(*row.min);
    if (answered == 1) return;
    histogram_.add(*row.max);
    const std::int64_t lowerHalf = atOrBelowMedian(answered) - 1;  // the minimum is one of them
    histogram_.add(row.p50.value_or(row.avg.value_or(*row.max)), static_cast<std::uint32_t>(lowerHalf));
    histogram_.add(row.p90.value_or(*row.max), static_cast<std::uint32_t>(answered - 2 - lowerHalf));
}

std::optional<int> RangeLatency::percentile(int percent) const {
    if (highest_ < 0) return std::nullopt;
    return histogram_.percentile(percent, lowest_, highest_);
}

std::optional<int> RangeLatency::jitter() const {
    if (jitterPairs_ == 0) return std::nullopt;
    return static_cast<int>(roundedQuotient(jitterSum_, jitterPairs_));
}
