#include "report/report_figures.h"

#include <algorithm>
#include <climits>
#include <map>

#include "history/history_periods.h"
#include "history/range_latency.h"

namespace {

// The history rows a host's figures are made of. Minute rows are kept for
// 2 days, 10-minute rows for 60, hour rows for 2 years, and each kind
// covers the same cycles again: a coarser row counts only where it ends
// before the first finer row, so no cycle is counted twice.
std::vector<const ReportPeriod*> usedPeriods(const std::vector<const ReportPeriod*>& rows) {
    std::vector<const ReportPeriod*> used;
    LocalSeconds firstFiner = INT64_MAX;
    for (int period : kPeriods) {
        LocalSeconds firstOfKind = INT64_MAX;
        for (const ReportPeriod* p : rows) {
            if (p->period != period || p->start + period > firstFiner) continue;
            used.push_back(p);
            firstOfKind = std::min(firstOfKind, p->start);
        }
        firstFiner = std::min(firstFiner, firstOfKind);
    }
    return used;
}

// A stretch of local time, [start, end).
struct Span {
    LocalSeconds start = 0, end = 0;
};

// The length of the union of spans (any order, overlapping or not).
LocalSeconds unionLength(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    LocalSeconds total = 0, reached = INT64_MIN;
    for (const Span& s : spans) {
        const LocalSeconds from = std::max(s.start, reached);
        if (s.end > from) total += s.end - from;
        reached = std::max(reached, s.end);
    }
    return total;
}

// Spans cut at local midnights, by the day each piece falls in.
using SpansByDay = std::map<LocalSeconds, std::vector<Span>>;
void addByDay(SpansByDay& days, Span span) {
    while (span.start < span.end) {
        const LocalSeconds next = dayStart(span.start) + kSecondsPerDay;
        days[dayStart(span.start)].push_back({span.start, std::min(span.end, next)});
        span.start = next;
    }
}

LocalSeconds overlap(LocalSeconds a0, LocalSeconds a1, LocalSeconds b0, LocalSeconds b1) {
    return std::max<LocalSeconds>(0, std::min(a1, b1) - std::max(a0, b0));
}

// The rows of the host touching the range, cut to it (and to now).
std::vector<ReportOutage> cutOutages(const ReportRequest& r, const std::vector<ReportOutageRow>& rows) {
    const LocalSeconds knownEnd = std::min(r.to, r.now);
    std::vector<ReportOutage> out;
    for (const ReportOutageRow& row : rows) {
        const LocalSeconds end = row.end ? *row.end : r.now;
        if (row.start >= r.to || end <= r.from || row.start >= knownEnd) continue;
        ReportOutage o;
        o.hostId = row.hostId;
        o.name = row.name;
        o.address = row.address;
        o.kind = row.kind;
        o.worst = row.worst;
        o.startsBefore = row.start < r.from;
        o.lasting = !row.end;
        o.endsAfter = end > r.to;
        o.start = std::max(row.start, r.from);
        o.end = std::min(end, knownEnd);
        out.push_back(o);
    }
    return out;
}

class HostReport {
public:
    HostReport(const ReportRequest& r, const ReportHost& host) : r_(r) { f_.host = host; }

    HostFigures make(const std::vector<const ReportPeriod*>& rows, const std::vector<ReportOutage>& outages) {
        addOutages(outages);
        addHistory(usedPeriods(rows));
        makeDays(outages);
        sumDays();
        return f_;
    }

private:
    void addOutages(const std::vector<ReportOutage>& outages) {
        for (const ReportOutage& o : outages) {
            if (o.worst > 0) f_.worstMs = std::max(f_.worstMs.value_or(0), o.worst);
            if (o.kind != OutageKind::down) {
                ++f_.highLatency;
                continue;
            }
            ++f_.outages;
            f_.downtime += o.duration();
            f_.longest = std::max(f_.longest, o.duration());
            addByDay(down_, {o.start, o.end});
        }
    }

    void addHistory(const std::vector<const ReportPeriod*>& used) {
        std::int64_t answeredSum = 0, answered = 0;
        RangeLatency latency;
        for (const ReportPeriod* p : used) {
            const PeriodFigures& f = p->figures;
            if (p->start < r_.from || p->start >= end() || f.sent <= 0) continue;
            f_.sent += f.sent;
            f_.lost += f.lost;
            latency.add(f);
            addByDay(watched_, {p->start, std::min<LocalSeconds>(p->start + p->period, end())});
            if (f.avg) {
                answeredSum += static_cast<std::int64_t>(*f.avg) * (f.sent - f.lost);
                answered += f.sent - f.lost;
            }
            if (f.max) f_.worstMs = std::max(f_.worstMs.value_or(0), *f.max);
        }
        if (f_.sent == 0) return;
        f_.history = true;
        f_.loss = static_cast<double>(f_.lost) / static_cast<double>(f_.sent);
        if (answered > 0) f_.averageMs = static_cast<int>((answeredSum + answered / 2) / answered);
        f_.p50Ms = latency.percentile(50);
        f_.p90Ms = latency.percentile(90);
        f_.p99Ms = latency.percentile(99);
        f_.jitterMs = latency.jitter();
    }

    // See ReportDay for what each day's monitored time is.
    void makeDays(const std::vector<ReportOutage>& outages) {
        for (LocalSeconds day = dayStart(r_.from); day < end(); day += kSecondsPerDay) {
            ReportDay d;
            d.start = std::max(day, r_.from);
            d.end = std::min(day + kSecondsPerDay, end());
            const std::vector<Span>& down = spansOf(down_, day);
            const std::vector<Span>& watched = spansOf(watched_, day);
            for (const Span& s : down) d.downtime += overlap(s.start, s.end, d.start, d.end);
            if (!watched.empty()) {
                d.fromHistory = true;
                covered_ += unionLength(watched);
                std::vector<Span> both = watched;
                both.insert(both.end(), down.begin(), down.end());
                d.monitored = unionLength(both);
            } else if ((!f_.history && !outages.empty()) || d.downtime > 0) {
                f_.estimated = true;
                d.monitored = d.end - d.start;
            }
            if (d.monitored > 0)
                d.availability = std::max(0.0, 1.0 - static_cast<double>(d.downtime) / static_cast<double>(d.monitored));
            f_.days.push_back(d);
        }
    }

    void sumDays() {
        LocalSeconds downtime = 0;
        for (const ReportDay& d : f_.days) {
            if (!d.availability) continue;
            f_.monitored += d.monitored;
            downtime += d.downtime;
        }
        if (f_.monitored > 0)
            f_.availability = std::max(0.0, 1.0 - static_cast<double>(downtime) / static_cast<double>(f_.monitored));
        if (f_.history && end() > r_.from)
            f_.coverage = static_cast<double>(covered_) / static_cast<double>(end() - r_.from);
    }

    const std::vector<Span>& spansOf(const SpansByDay& days, LocalSeconds day) const {
        const auto it = days.find(day);
        return it == days.end() ? none_ : it->second;
    }

    // Nothing is known past the moment the report is made.
    LocalSeconds end() const { return std::min(r_.to, r_.now); }

    const ReportRequest& r_;
    HostFigures f_;
    SpansByDay watched_;  // the history's periods with cycles
    SpansByDay down_;     // the down outages, cut to the range
    LocalSeconds covered_ = 0;
    const std::vector<Span> none_;
};

}  // namespace

LocalSeconds dayStart(LocalSeconds t) { return periodStart(t, static_cast<int>(kSecondsPerDay)); }

bool ReportFigures::hasData() const {
    if (!outageList.empty()) return true;
    for (const HostFigures& h : hosts)
        if (h.history) return true;
    return false;
}

ReportFigures computeReport(const ReportRequest& request, const ReportInput& input) {
    ReportFigures report;
    report.from = request.from;
    report.to = request.to;
    report.made = request.now;
    std::map<std::int32_t, std::vector<const ReportPeriod*>> periods;
    for (const ReportPeriod& p : input.periods) periods[p.hostId].push_back(&p);
    for (const ReportHost& host : request.hosts) {
        std::vector<ReportOutageRow> rows;
        for (const ReportOutageRow& row : input.outages)
            if (row.hostId == host.id) rows.push_back(row);
        const std::vector<ReportOutage> outages = cutOutages(request, rows);
        report.hosts.push_back(HostReport(request, host).make(periods[host.id], outages));
        report.outageList.insert(report.outageList.end(), outages.begin(), outages.end());
    }
    std::stable_sort(report.outageList.begin(), report.outageList.end(),
                     [](const ReportOutage& a, const ReportOutage& b) { return a.start > b.start; });
    return report;
}
