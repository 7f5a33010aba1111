// The availability chart's bars: days, weeks from Monday, calendar months,
// each adding up its days' downtime and monitored time.
#include <gtest/gtest.h>

#include "history/history_periods.h"
#include "report/day_groups.h"

namespace {

LocalSeconds at(const char* localText) { return *utcFromText(localText); }

// `count` whole days from `first`, each monitored all day with `down` s down
// (a day with no monitored time where down is negative).
std::vector<ReportDay> days(const char* first, int count, LocalSeconds down = 0) {
    std::vector<ReportDay> out;
    for (int i = 0; i < count; ++i) {
        ReportDay d;
        d.start = at(first) + i * kSecondsPerDay;
        d.end = d.start + kSecondsPerDay;
        if (down >= 0) {
            d.fromHistory = true;
            d.downtime = down;
            d.monitored = kSecondsPerDay;
            d.availability = 1.0 - static_cast<double>(down) / kSecondsPerDay;
        }
        out.push_back(d);
    }
    return out;
}

TEST(DayGroups, TheGroupingFollowsTheRangesLength) {
    const struct { int days; DayGrouping grouping; const char* why; } cases[] = {
        {1, DayGrouping::day, "a day"},
        {60, DayGrouping::day, "60 days: still a bar a day"},
        {61, DayGrouping::week, "past 60 days: weeks"},
        {182, DayGrouping::week, "26 weeks"},
        {183, DayGrouping::month, "past 26 weeks: months"},
        {730, DayGrouping::month, "two years: 24 or 25 bars"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartGrouping(days("2024-01-01 00:00:00", c.days)), c.grouping) << c.why;
}

// 2024-03-06 was a Wednesday: the first week is cut to Wed-Sun, the next
// runs Monday 03-11 to Sunday 03-17.
TEST(DayGroups, WeeksRunMondayToSundayAndAddUpTheirDays) {
    std::vector<ReportDay> d = days("2024-03-06 00:00:00", 12, 3600);
    d[6].downtime = 0;  // 03-12: up all day
    d[7] = days("2024-03-13 00:00:00", 1, -1)[0];  // 03-13: nothing known
    const std::vector<ReportDay> weeks = groupDays(d, DayGrouping::week);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(utcText(weeks[0].start), "2024-03-06 00:00:00");
    EXPECT_EQ(utcText(weeks[0].end), "2024-03-11 00:00:00");
    EXPECT_EQ(weeks[0].downtime, 5 * 3600);
    EXPECT_EQ(weeks[0].monitored, 5 * kSecondsPerDay);
    EXPECT_DOUBLE_EQ(*weeks[0].availability, 1.0 - 5.0 / 120);
    EXPECT_EQ(utcText(weeks[1].start), "2024-03-11 00:00:00");
    EXPECT_EQ(utcText(weeks[1].end), "2024-03-18 00:00:00");
    EXPECT_EQ(weeks[1].downtime, 5 * 3600) << "03-11, 03-14 to 03-17";
    EXPECT_EQ(weeks[1].monitored, 6 * kSecondsPerDay) << "03-13 adds nothing";
    EXPECT_DOUBLE_EQ(*weeks[1].availability, 1.0 - 5.0 / 144);
}

TEST(DayGroups, MonthsAreCalendarMonthsAndUnknownStaysUnknown) {
    std::vector<ReportDay> d = days("2024-01-30 00:00:00", 32, 864);  // to 03-01
    for (int i = 2; i < 31; ++i) d[i] = days(utcText(d[i].start).c_str(), 1, -1)[0];  // February unknown
    const std::vector<ReportDay> months = groupDays(d, DayGrouping::month);
    ASSERT_EQ(months.size(), 3u);
    EXPECT_EQ(utcText(months[0].start), "2024-01-30 00:00:00");
    EXPECT_EQ(months[0].monitored, 2 * kSecondsPerDay);
    EXPECT_DOUBLE_EQ(*months[0].availability, 0.99);
    EXPECT_EQ(utcText(months[1].start), "2024-02-01 00:00:00");
    EXPECT_EQ(utcText(months[1].end), "2024-03-01 00:00:00");
    EXPECT_FALSE(months[1].availability) << "no day of it monitored";
    EXPECT_FALSE(months[1].fromHistory);
    EXPECT_EQ(utcText(months[2].start), "2024-03-01 00:00:00");
    EXPECT_EQ(groupDays(d, DayGrouping::day).size(), 32u);
}

}  // namespace
