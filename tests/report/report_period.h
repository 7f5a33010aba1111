// A stored history period as the report's reader brings it, for the report
// tests that build their input by hand: counts, average (also its minimum)
// and maximum, no latency buckets.
#pragma once

#include "report/report_figures.h"

inline ReportPeriod period(std::int32_t host, int length, LocalSeconds start, std::int64_t sent, std::int64_t lost,
                           int avg, int max) {
    ReportPeriod p;
    p.hostId = host;
    p.period = length;
    p.start = start;
    p.figures.sent = sent;
    p.figures.lost = lost;
    p.figures.min = p.figures.avg = avg;
    p.figures.max = max;
    return p;
}
