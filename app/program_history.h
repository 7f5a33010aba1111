// The program's history of every host: each status report of a host whose
// task runs feeds it on the user-interface thread; once a minute its closed
// periods go to the history's writer thread, which writes them on a
// connection of its own; at the end, after the tasks have stopped and
// before the database closes (exit step kFlushHistoryStep), the last ones
// go and the step waits for the writer to finish.
//
// Threads: the user-interface thread only (the writer is history's own).
#pragma once

#include <windows.h>

#include <optional>

#include "history/history_book.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/threshold_suggestion.h"
#include "monitor/running_tasks.h"
#include "runtime/text.h"

inline constexpr const char* kFlushHistoryStep = "flush history";
// One batch a minute for all hosts.
inline constexpr unsigned kHistoryFlushIntervalMs = 60 * 1000;
// How long the end waits for the writer's last batch: a whole hour's end of
// 2,000 hosts is written well within it; a file held by another program
// does not keep the program from ending.
inline constexpr int kHistoryEndWaitMs = 10 * 1000;

// The history's state; the Program holds it (app/program.h). The writer
// thread writes with a connection of its own; the windows read with
// `reader`, on this thread (WAL: a read never waits for the writer).
struct ProgramHistory {
    ProgramHistory() = default;
    ~ProgramHistory();  // stops hearing the task starts and drops the timer
    ProgramHistory(const ProgramHistory&) = delete;
    ProgramHistory& operator=(const ProgramHistory&) = delete;

    HistoryBook book;
    HistoryWriter writer;
    HistoryStore reader;
    UINT_PTR timer = 0;
    RunningTasks::ListenerId taskListener = 0;
    std::optional<ThresholdSuggestion> suggestion;  // for the host dialog's host
};

// The current Program's history.
HistoryBook& programHistoryBook();

// At start-up, once database.db is open and before any task starts:
// resumes the periods the last run left open and hooks the history to the
// status reports, task starts, host deletions and the exit sequence.
void startProgramHistory(const Text& databasePath);
