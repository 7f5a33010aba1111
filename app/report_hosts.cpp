#include "app/report_hosts.h"

#include <utility>

#include "monitor/running_tasks.h"
#include "store/host_record.h"
#include "store/sqlite_table.h"

std::vector<ReportableHost> reportableHosts(SqliteDB& db, const RunningTasks& running) {
    std::vector<ReportableHost> hosts;
    SqliteTable table;
    if (!openHostTable(table, db)) return hosts;
    const int count = table.recordCount();
    table.moveFirst();
    for (int i = 1; i <= count; ++i, table.skip(1)) {
        HostRecord record;
        if (!readHostRecord(table, record, {HostField::id})) continue;
        if (running.isRunning(record.id)) {
            RunningTasks::Label label = running.labelOf(record.id);
            hosts.push_back({record.id, std::move(label.name), std::move(label.address)});
            continue;
        }
        readHostRecord(table, record, {HostField::name, HostField::address});
        hosts.push_back({record.id, std::move(record.name), std::move(record.address)});
    }
    table.close();
    return hosts;
}
