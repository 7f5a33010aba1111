// A range's latency from its rows: buckets merged exactly, rows stored
// without buckets counted by their own figures, jitter by pairs.
#include <gtest/gtest.h>

#include "history/range_latency.h"

namespace {

PeriodFigures rowOf(const std::vector<std::pair<int, int>>& cycles, int lost = 0) {
    PeriodAggregate a;
    for (const auto& [ms, times] : cycles)
        for (int i = 0; i < times; ++i) a.addAnswered(ms);
    for (int i = 0; i < lost; ++i) a.addLost();
    return a.figures();
}

// Buckets worked out by hand from the bucket table: 5 ms (1 ms wide),
// 40-41 ms (reads 40), 96-100 ms (reads 98), 296-310 (reads 303, held to
// the highest seen). The row without buckets adds 1 at its minimum, 1 at
// its maximum, 4 at its p50 (up to rank 5 of 10) and 4 at its p90.
TEST(RangeLatency, MergesBucketsAndCountsRowsWithoutThem) {
    PeriodFigures old;
    old.sent = 10;
    old.min = 3, old.avg = 20, old.p50 = 7, old.p90 = 12, old.max = 300, old.jitter = 5;
    PeriodFigures mixed = rowOf({{40, 5}, {100, 5}}, 2);
    mixed.jitter = 11;  // as if its cycles had come in another order
    RangeLatency r;
    r.add(rowOf({{5, 10}}));  // jitter 0
    r.add(mixed);
    r.add(old);
    EXPECT_EQ(r.sent(), 32);
    EXPECT_EQ(r.answered(), 30);
    // Sorted: 3 | 5 x10 | 7 x4 | 12 x4 | 40 x5 | 98 x5 | 300.
    const struct { int percent, ms; const char* why; } cases[] = {
        {1, 3, "rank 1: the old row's minimum"},
        {34, 5, "rank 11: the last 5 ms cycle"},
        {50, 7, "rank 15: the old row's p50"},
        {60, 12, "rank 18"},
        {70, 40, "rank 21: the first 40 ms cycle"},
        {90, 98, "rank 27: bucket 96-100 reads its middle"},
        {96, 98, "rank 29"},
    };
    for (const auto& c : cases) EXPECT_EQ(r.percentile(c.percent), c.ms) << c.why;
    EXPECT_EQ(r.percentile(99), 300) << "rank 30: the open-ended top is the highest seen";
    // Pairs: 9, 9 and 9: (0 * 9 + 11 * 9 + 5 * 9) / 27 = 5.33.
    EXPECT_EQ(r.jitter(), 5);
}

TEST(RangeLatency, RowsWithoutAnswersCountOnlyAsSent) {
    RangeLatency r;
    EXPECT_FALSE(r.percentile(50));
    EXPECT_FALSE(r.jitter());
    r.add(rowOf({}, 60));
    EXPECT_EQ(r.sent(), 60);
    EXPECT_FALSE(r.percentile(50));
    r.add(rowOf({{250, 1}}));
    EXPECT_EQ(r.percentile(50), 250);
    EXPECT_FALSE(r.jitter()) << "one answer: no pair";
}

// Buckets that do not account for every answered cycle (a period named
// twice, once by an earlier version) are not trusted: the row counts by its
// figures instead, never by half its cycles.
TEST(RangeLatency, BucketsShortOfTheRowsCyclesAreNotUsed) {
    PeriodFigures partial = rowOf({{20, 10}});
    partial.sent = 20;  // ten more answered cycles stored without buckets
    partial.p50 = 20, partial.p90 = 25, partial.max = 29;
    RangeLatency r;
    r.add(partial);
    EXPECT_EQ(r.answered(), 20);
    EXPECT_EQ(r.percentile(50), 20);
    EXPECT_EQ(r.percentile(90), 25);
    EXPECT_EQ(r.percentile(100), 29);
}

}  // namespace
