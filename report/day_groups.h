// The bars of the report's availability chart: a bar a day up to
// kDailyBarsUpTo days, past that a bar a week (Monday to Sunday) up to
// kWeeklyBarsUpTo weeks, and a bar a calendar month beyond, so that a year
// is a dozen bars, not 365 of them, whatever the range.
//
// Threads: any; no state.
#pragma once

#include <vector>

#include "report/report_figures.h"

inline constexpr std::size_t kDailyBarsUpTo = 60;
inline constexpr std::size_t kWeeklyBarsUpTo = 26;

enum class DayGrouping { day, week, month };

DayGrouping chartGrouping(const std::vector<ReportDay>& days);

// The days (consecutive, as HostFigures holds them) added up by the
// grouping: each group's downtime and monitored time are its days' sums,
// its availability 1 − downtime ÷ monitored; it is from history when any of
// its days is. A group starts and ends where its first and last day do.
std::vector<ReportDay> groupDays(const std::vector<ReportDay>& days, DayGrouping grouping);
