#include "app/program.h"

#include "monitor/running_tasks.h"
#include "runtime/runtime_error.h"

namespace {
// Not an owner: the program belongs to whoever made it (the program's
// start, a test). This only says which one the free functions mean.
Program* g_current = nullptr;
}  // namespace

Program::Program() : notStarted(runningTasks(), hostList.held), outer_(g_current) {
    statusReceiver.addListener([this](const TaskStatusMessage& m) { notStarted.onReport(m.hostId); });
    g_current = this;
}

Program::~Program() { g_current = outer_; }

Program& program() {
    if (!g_current) raiseRuntimeError({0, "程序状态未建立"});
    return *g_current;
}
