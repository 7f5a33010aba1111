#include "report/day_groups.h"

#include <algorithm>

#include "history/history_periods.h"

namespace {

constexpr int kDaysPerWeek = 7;
// 1970-01-01, local day 0, was a Thursday: three days after a Monday.
constexpr LocalSeconds kEpochAfterMonday = 3;
constexpr std::size_t kYearMonthChars = 7;  // "yyyy-MM" of a date text

// The key of the group a day falls in: its Monday, or its "yyyy-MM".
std::string groupKey(LocalSeconds dayStart, DayGrouping grouping) {
    switch (grouping) {
    case DayGrouping::week: {
        const LocalSeconds day = dayStart / kSecondsPerDay;
        const LocalSeconds sinceMonday = ((day + kEpochAfterMonday) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek;
        return std::to_string(day - sinceMonday);
    }
    case DayGrouping::month: return utcText(dayStart).substr(0, kYearMonthChars);
    case DayGrouping::day: break;
    }
    return std::to_string(dayStart);
}

void addDay(ReportDay& group, const ReportDay& day) {
    group.end = day.end;
    group.downtime += day.downtime;
    group.monitored += day.monitored;
    group.fromHistory = group.fromHistory || day.fromHistory;
    if (group.monitored > 0)
        group.availability =
            std::max(0.0, 1.0 - static_cast<double>(group.downtime) / static_cast<double>(group.monitored));
}

}  // namespace

DayGrouping chartGrouping(const std::vector<ReportDay>& days) {
    if (days.size() <= kDailyBarsUpTo) return DayGrouping::day;
    if (days.size() <= kWeeklyBarsUpTo * kDaysPerWeek) return DayGrouping::week;
    return DayGrouping::month;
}

std::vector<ReportDay> groupDays(const std::vector<ReportDay>& days, DayGrouping grouping) {
    if (grouping == DayGrouping::day) return days;
    std::vector<ReportDay> groups;
    std::string key;
    for (const ReportDay& day : days) {
        const std::string dayKey = groupKey(dayStart(day.start), grouping);
        if (groups.empty() || dayKey != key) {
            key = dayKey;
            ReportDay group;
            group.start = day.start;
            groups.push_back(group);
        }
        addDay(groups.back(), day);
    }
    return groups;
}
