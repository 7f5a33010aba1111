// RangeLatency: the latency distribution of a range of stored periods (a
// week of 10-minute rows for a suggestion, a report's range), their
// histograms merged bucket by bucket, so that a range's p50, p90 and p99
// are those of all its answered cycles, never percentiles of per-row
// figures.
//
// A row stored without buckets (history written before they were kept)
// still counts, by what it holds: of its n answered cycles, one at its
// minimum, one at its maximum, and the rest at its p50 up to its own
// median's rank and at its p90 above it (its average, or its maximum, for a
// figure it lacks). That is the least distribution its figures allow; its
// own p50, p90 and maximum read back from it (to their buckets' width).
//
// Jitter is the rows' own, weighed by their pairs of answered cycles.
//
// Threads: one owner; no shared state.
#pragma once

#include <cstdint>
#include <optional>

#include "history/latency_histogram.h"
#include "history/period_aggregate.h"

class RangeLatency {
public:
    void add(const PeriodFigures& row);

    std::int64_t sent() const { return sent_; }
    std::int64_t answered() const { return histogram_.total(); }
    // Nearest-rank percentile (1..100) of every answered cycle; empty when
    // none was answered.
    std::optional<int> percentile(int percent) const;
    std::optional<int> jitter() const;

private:
    void addWithoutBuckets(const PeriodFigures& row, std::int64_t answered);

    LatencyHistogram histogram_;
    std::int64_t sent_ = 0;
    int lowest_ = 0, highest_ = -1;  // highest -1: nothing answered yet
    std::int64_t jitterSum_ = 0, jitterPairs_ = 0;
};
