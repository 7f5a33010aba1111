#include "history/threshold_suggestion.h"

#include <algorithm>
#include <cstdint>

#include "history/range_latency.h"

namespace {

constexpr int kNormalTimesTen = 15;   // p90 x 1.5
constexpr int kAbnormalFactor = 2;    // p99 x 2

int roundToStep(long long ms) {
    return static_cast<int>((ms + kThresholdStepMs / 2) / kThresholdStepMs * kThresholdStepMs);
}

}  // namespace

std::array<int, kHostClasses> thresholdsFrom(int p50, int p90, int p99) {
    std::array<int, kHostClasses> t{};
    t[0] = std::max(kThresholdStepMs, roundToStep(p50));
    t[1] = std::max(t[0] + kThresholdStepMs, roundToStep(static_cast<long long>(p90) * kNormalTimesTen / 10));
    t[2] = std::max(t[1] + kThresholdStepMs, roundToStep(static_cast<long long>(p99) * kAbnormalFactor));
    t[3] = kTimeoutThresholdMs;
    // From the top down: 网络异常 at most 995, each below the next.
    t[2] = std::min(t[2], kHighestAbnormalMs);
    t[1] = std::min(t[1], t[2] - kThresholdStepMs);
    t[0] = std::min(t[0], t[1] - kThresholdStepMs);
    return t;
}

std::optional<ThresholdSuggestion> suggestThresholds(const std::vector<GraphSample>& rows) {
    RangeLatency latency;
    ThresholdSuggestion s;
    for (const GraphSample& row : rows) {
        latency.add(row.figures);
        if (row.figures.sent > row.figures.lost) s.coveredSeconds += row.seconds;
    }
    s.cycles = latency.sent();
    const std::optional<int> p50 = latency.percentile(50), p90 = latency.percentile(90),
                             p99 = latency.percentile(99);
    if (s.cycles < kSuggestionMinCycles || !p50 || !p90 || !p99) return std::nullopt;
    s.p50 = *p50;
    s.p90 = *p90;
    s.p99 = *p99;
    s.time = thresholdsFrom(s.p50, s.p90, s.p99);
    return s;
}
