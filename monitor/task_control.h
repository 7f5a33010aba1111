// The monitor task registry: start (restart when running) or stop the task
// of one host by its id. The host's running task is found in the registry
// of running tasks (monitor/running_tasks.h), never through its row: the
// row is read only to start a task (or to tell an unknown host from one
// without a task). Its `handle` column gets the new task's
// stop token (monitor/stop_tokens.h) for other programs to see.
//
// Threads: the user-interface thread only, so two calls never overlap.
// Needs the database set with setMonitorDatabase.
#pragma once

#include <cstdint>

#include "runtime/text.h"

enum TaskOperation : int { taskStart = 1, taskStop = 2 };

// Empty on success, else the reason ("找不到任务编号", "启动线程失败，返回一个错误的句柄~！",
// "任务参数过长"); callers do not show it. Both operations first stop the
// host's running task. A start that fails, a row that cannot be read
// included, is told to runningTasks()'s listeners (the host list shows
// "未启动").
Text TaskControl(std::int32_t hostId, TaskOperation operation);
