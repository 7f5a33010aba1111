// The hosts the report dialog offers: every host of table `serverlist`, in
// its order (the host list's: start-up lists the table in that order and
// "添加" appends), each by the name and address it runs with: a running
// host by the label its task was started with (monitor/running_tasks.h),
// any other as stored. GBK, as the host list shows them.
//
// Threads: the user-interface thread (the task registry's).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

class RunningTasks;
class SqliteDB;

struct ReportableHost {
    std::int32_t id = 0;
    Text name;
    Text address;
};

// Empty when the table cannot be read.
std::vector<ReportableHost> reportableHosts(SqliteDB& db, const RunningTasks& running);
