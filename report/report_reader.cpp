#include "report/report_reader.h"

#include <algorithm>
#include <utility>

#include "history/history_store.h"
#include "store/outage_table.h"

namespace {

bool readOutages(SqliteDB& db, const ReportRequest& r, const ReportHost& host, ReportInput& input) {
    std::vector<StoredOutage> stored;
    if (!ReadOutages(db, host.id, utcText(r.from), utcText(r.to), stored)) return false;
    for (StoredOutage& o : stored) {
        const std::optional<LocalSeconds> start = utcFromText(o.start);
        if (!start) continue;  // not a date text: nothing to place it by
        ReportOutageRow row;
        row.hostId = host.id;
        row.name = std::move(o.name);
        row.address = std::move(o.address);
        row.kind = o.kind;
        row.start = *start;
        row.end = utcFromText(o.end);
        row.worst = o.worst;
        input.outages.push_back(row);
    }
    return true;
}

void readPeriods(HistoryStore& store, const ReportRequest& r, const LocalClock& clock, const ReportHost& host,
                 ReportInput& input) {
    const UtcSeconds from = clock.toUtc(r.from), to = clock.toUtc(std::min(r.to, r.now));
    for (int period : kPeriods) {
        for (const StoredPeriod& row : store.rows(host.id, period, from, to)) {
            ReportPeriod p;
            p.hostId = host.id;
            p.period = period;
            p.start = clock.toLocal(row.start);
            p.figures = row.figures;
            input.periods.push_back(std::move(p));
        }
    }
}

}  // namespace

bool readReportInput(const Text& databasePath, const ReportRequest& request, const LocalClock& clock,
                     ReportInput& input) {
    HistoryStore store;
    if (!store.open(databasePath)) return false;
    for (const ReportHost& host : request.hosts) {
        if (!readOutages(store.database(), request, host, input)) return false;
        readPeriods(store, request, clock, host, input);
    }
    return true;
}
