// Suggested thresholds: the rounding and ordering rules on hand-worked
// percentiles, and the figures read from stored 10-minute rows.
#include <gtest/gtest.h>

#include "history/threshold_suggestion.h"

namespace {

struct Case {
    int p50, p90, p99;
    std::array<int, kHostClasses> expected;
    const char* why;
};

TEST(ThresholdSuggestion, RoundedToFiveAndKeptIncreasing) {
    const Case cases[] = {
        {250, 250, 250, {250, 375, 500, 1000}, "a steady 250 ms host"},
        {11, 14, 40, {10, 20, 80, 1000}, "11 rounds to 10, 21 to 20"},
        {12, 13, 13, {10, 20, 25, 1000}, "each at least 5 above the one before"},
        {0, 0, 0, {5, 10, 15, 1000}, "a 0 ms host: the lowest steps"},
        {30, 60, 700, {30, 90, 995, 1000}, "网络异常 at most 995"},
        {900, 990, 999, {900, 990, 995, 1000}, "a slow host: 网络正常 pushed down under 网络异常"},
        {990, 995, 999, {985, 990, 995, 1000}, "slower: every class squeezed under 995"},
        {3, 4, 4, {5, 10, 15, 1000}, "3 rounds to 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(thresholdsFrom(c.p50, c.p90, c.p99), c.expected) << c.why;
}

// A stored row without buckets, as history written before they were kept.
GraphSample row(UtcSeconds start, std::int64_t sent, std::int64_t lost, int p50, int p90, int max) {
    GraphSample s{start, kSuggestionPeriod, {}};
    s.figures.sent = sent;
    s.figures.lost = lost;
    if (sent > lost) s.figures.min = p50, s.figures.avg = p50, s.figures.p50 = p50, s.figures.p90 = p90, s.figures.max = max;
    return s;
}

// A row as the program stores it now: its figures with its buckets.
GraphSample measured(UtcSeconds start, const PeriodAggregate& cycles) {
    return {start, kSuggestionPeriod, cycles.figures()};
}

// "An hour of history" is 3,600 cycles, answered or lost, not an hour of
// rows each touched once.
TEST(ThresholdSuggestion, AnHourOfCyclesIsNeeded) {
    std::vector<GraphSample> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(row(i * kSuggestionPeriod, 600, 0, 250, 250, 250));
    rows.push_back(row(5 * kSuggestionPeriod, 599, 599, 0, 0, 0));  // lost cycles count, give no latency
    EXPECT_FALSE(suggestThresholds(rows)) << "3,599 cycles";
    rows.push_back(row(6 * kSuggestionPeriod, 1, 1, 0, 0, 0));
    const auto s = suggestThresholds(rows);
    ASSERT_TRUE(s) << "3,600 cycles";
    EXPECT_EQ(s->cycles, 3600);
    EXPECT_EQ(s->coveredSeconds, 5 * kSuggestionPeriod) << "the rows with answers";
    EXPECT_EQ(s->time, (std::array<int, kHostClasses>{250, 375, 500, 1000}));

    std::vector<GraphSample> touched;
    for (int i = 0; i < 6; ++i) touched.push_back(row(i * kSuggestionPeriod, 1, 0, 250, 250, 250));
    EXPECT_FALSE(suggestThresholds(touched)) << "six rows of one cycle each";
    std::vector<GraphSample> silent;
    for (int i = 0; i < 7; ++i) silent.push_back(row(i * kSuggestionPeriod, 600, 600, 0, 0, 0));
    EXPECT_FALSE(suggestThresholds(silent)) << "4,200 cycles, none answered: no latency to go by";
}

// A steady 20 ms host with one 400 ms spike every 10 minutes for a week: a
// spike is 1 cycle in 600, far from the top percent, so p99 is 20 ms and
// 网络异常 begins at 40, not at twice the spikes.
TEST(ThresholdSuggestion, ASpikeEveryTenMinutesIsNotTheTopPercent) {
    PeriodAggregate tenMinutes;
    for (int i = 0; i < 599; ++i) tenMinutes.addAnswered(20);
    tenMinutes.addAnswered(400);
    std::vector<GraphSample> week, weekWithoutBuckets;
    for (int i = 0; i < 7 * 144; ++i) {
        week.push_back(measured(i * kSuggestionPeriod, tenMinutes));
        weekWithoutBuckets.push_back(week.back());
        weekWithoutBuckets.back().figures.histogram.clear();
    }
    for (const auto* rows : {&week, &weekWithoutBuckets}) {
        SCOPED_TRACE(rows == &week ? "rows with their buckets" : "rows stored before buckets were kept");
        const auto s = suggestThresholds(*rows);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->p50, 20);
        EXPECT_EQ(s->p90, 20);
        EXPECT_EQ(s->p99, 20);
        EXPECT_EQ(s->time, (std::array<int, kHostClasses>{20, 30, 40, 1000}));
    }
}

// Rows weigh by their answered cycles: 95 quiet rows and 5 busy ones with
// 20% of their cycles at 400 ms make 1% of the week's cycles slow.
TEST(ThresholdSuggestion, PercentilesWeighRowsByAnsweredCycles) {
    PeriodAggregate quiet, busy;
    for (int i = 0; i < 600; ++i) quiet.addAnswered(i < 540 ? 20 : 30);
    for (int i = 0; i < 600; ++i) busy.addAnswered(i < 480 ? 80 : 400);
    std::vector<GraphSample> rows;
    for (int i = 0; i < 95; ++i) rows.push_back(measured(i * kSuggestionPeriod, quiet));
    for (int i = 95; i < 100; ++i) rows.push_back(measured(i * kSuggestionPeriod, busy));
    const auto s = suggestThresholds(rows);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->p50, 20);
    EXPECT_EQ(s->p90, 30) << "rank 54,000 of 60,000: the quiet rows' 30 ms";
    EXPECT_EQ(s->p99, 80) << "rank 59,400: the busy rows' 2,400 cycles at 80 ms reach 57,000 + 2,400";
    EXPECT_EQ(s->time, (std::array<int, kHostClasses>{20, 45, 160, 1000}));
}

}  // namespace
