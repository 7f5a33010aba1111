// The local clock's relation to UTC, for the report: the user's range and
// the outage rows are local date texts, history rows are keyed by UTC.
// "Local seconds" are the local wall-clock text read as if it were UTC
// (report/report_figures.h).
//
// Threads: any; the machine's clock reads the C runtime's time zone, which
// nothing in the program changes while it runs.
#pragma once

#include <functional>
#include <string>

#include "report/report_figures.h"

struct LocalClock {
    std::function<UtcSeconds(LocalSeconds)> toUtc;
    std::function<LocalSeconds(UtcSeconds)> toLocal;
};

// The machine's time zone, summer time included.
LocalClock machineLocalClock();
// A zone that is always `offset` seconds ahead of UTC (tests).
LocalClock fixedOffsetClock(std::int64_t offset);

// The zone of local times from `from` to `to` as the report states it:
// "UTC+08:00", or "UTC+01:00 / UTC+02:00" when summer time begins or ends
// in between (its offsets at both ends). UTF-8.
std::string zoneText(const LocalClock& clock, LocalSeconds from, LocalSeconds to);
