#include "monitor/task_control.h"

#include <utility>

#include "monitor/monitor_context.h"
#include "monitor/running_tasks.h"
#include "monitor/stop_tokens.h"
#include "monitor/task_messages.h"
#include "monitor/task_worker.h"
#include "runtime/handoff_block.h"
#include "runtime/thread.h"
#include "store/host_record.h"
#include "store/sqlite_db.h"
#include "store/sqlite_table.h"
#include "store/statements.h"

namespace {

const char* const kNoSuchTask = "找不到任务编号";
const char* const kThreadFailed = "启动线程失败，返回一个错误的句柄~！";
const char* const kParamsTooLong = "任务参数过长";

TaskParams readHost(SqliteTable& table, std::int32_t hostId) {
    HostRecord host;
    readHostRecord(table, host, {HostField::name, HostField::address, HostField::thresholds,
                                 HostField::logFlag});
    TaskParams p;
    p.hostId = hostId;
    p.name = host.name;
    p.target = host.address;
    for (int i = 0; i < kHostClasses; ++i) {
        p.thresholds.time[i] = host.time[i];
        p.thresholds.color[i] = host.color[i];
    }
    p.logFlag = host.logFlag != 0;
    return p;
}

// Starts a task for the host; the new token, or 0 with the reason when no
// task started. label: the name and address it was started with.
std::int32_t startTask(SqliteTable& table, std::int32_t hostId, Text& reason, RunningTasks::Label& label) {
    TaskParams params = readHost(table, hostId);
    label = {params.name, params.target};
    reason = kThreadFailed;
    params.stopToken = createStopToken();
    if (!params.stopToken) return 0;
    const ByteSet payload = encodeTaskParams(params);
    if (payload.empty()) {
        // A task on a misread payload would probe nothing real and report
        // made-up results: none is started.
        releaseStopToken(params.stopToken);
        reason = kParamsTooLong;
        return 0;
    }
    const std::uintptr_t block = makeHandoffBlock(payload);
    ThreadHandle thread = 0;
    if (!block || !startThread(MonitorTaskEntry, block, &thread) || !thread) {
        if (block) takeHandoffBlock(block);  // no task took it
        releaseStopToken(params.stopToken);
        return 0;
    }
    closeThreadHandle(thread);  // tasks are stopped by their event, never by the handle
    return params.stopToken;
}

// A read that failed is tried this often in all. The table's statements
// are not prepared again on a schema change: the first one after another
// connection changed the schema (the log upkeep's index and statistics, at
// start-up, while the first tasks start) fails, and in failing gives the
// connection the new schema, so the next try reads the row.
constexpr int kHostReadTries = 2;

// The table at the host's row; false when the row cannot be read (gone,
// or the file held by another program).
bool findHostRow(SqliteTable& table, std::int32_t hostId) {
    SqliteDB* db = monitorDatabase();
    if (!db) return false;
    for (int tries = 0; tries < kHostReadTries; ++tries)
        if (openHostTable(table, *db) && table.find(TaskHostCondition(hostId))) return true;
    return false;
}

// Starts the host's task from its row; its old task has been stopped.
Text startFromRow(std::int32_t hostId, RunningTasks& running) {
    SqliteTable table;
    if (!findHostRow(table, hostId)) {
        running.notStarted(hostId);
        return kNoSuchTask;
    }
    Text reason;
    RunningTasks::Label label;
    const std::int32_t token = startTask(table, hostId, reason, label);
    if (!token) {
        running.notStarted(hostId);
        return reason;
    }
    running.started(hostId, token, std::move(label));
    table.edit();
    HostRecord host;
    host.handle = token;
    writeHostRecord(table, host, {HostField::handle});
    table.update();
    return Text();
}

}  // namespace

Text TaskControl(std::int32_t hostId, TaskOperation operation) {
    if (operation != taskStart && operation != taskStop) return Text();
    // The map, not the row, names the running task: a row another program
    // deleted or holds locked, or a `handle` column that could not be
    // written, never leaves a task unreachable. A start stops it too: the
    // task ends after its cycle and the new one takes its place.
    RunningTasks& running = runningTasks();
    const std::int32_t stopped = running.stopped(hostId);
    setStopToken(stopped);  // 0: no task of this run, nothing happens
    if (operation == taskStart) return startFromRow(hostId, running);
    if (stopped) return Text();
    SqliteTable table;  // read only for the reason: no task ran for the host
    return findHostRow(table, hostId) ? Text() : Text(kNoSuchTask);
}
