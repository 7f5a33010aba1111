// The program: its state, one owner of it, and its start.
//
// Program holds what the application layer keeps for the whole run: the
// database connection, the exit sequence, the log writer, the host list's
// held writes and the receiver of the tasks' reports, the rows of hosts
// that did not start, the history, the staged start, the alerts and the
// report being made. runProgram makes one at the start and the exit
// sequence ends what it runs (the database closes in the exit step
// kCloseDatabaseStep); the process ends around it. A test makes its own,
// one per test.
//
// While one lives it is the current one: the layer's free functions
// (programHealth, programStatusReceiver, programExitSequence, ...) act on
// it. One made while another lives stands in for it until it goes, as
// UiState does for the user-interface layer (ui/ui_state.h).
//
// The database connection is reached through monitorDatabase()
// (monitor/monitor_context.h), set once start-up has opened it; only the
// start-up's open and the exit's close use `database` itself.
//
// Threads: the user-interface thread only (the connection serialises its
// own calls from any thread).
#pragma once

#include "app/alerts.h"
#include "app/held_host_list.h"
#include "app/program_history.h"
#include "app/report_actions.h"
#include "app/staged_start.h"
#include "monitor/log_writer.h"
#include "monitor/not_started.h"
#include "monitor/status_receiver.h"
#include "runtime/exit_sequence.h"
#include "store/sqlite_db.h"

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Closed, not destroyed, by the exit sequence: a monitor task still
    // inside its last cycle may hold its address, and a statement on a
    // closed connection fails instead of touching freed memory.
    SqliteDB database;
    ExitSequence exitSequence;
    LogWriter logWriter;
    HeldHostList hostList;
    StatusReceiver statusReceiver{hostList.held};
    // Rows of hosts whose task failed to start show "未启动", also over the
    // late last report of the task a failed restart replaced.
    NotStartedRows notStarted;
    ProgramHistory history;
    StagedStart stagedStart;
    ProgramAlerts alerts;
    PendingReport report;

private:
    Program* outer_;  // the program current before this one
};

// The current program. Using the layer without one is a runtime error.
Program& program();

// The program's start, in order: runtime start-up, floating-point unit
// reset, the program's state, the exit routine, the module initialisers
// (random seed, crash guard, main window), then the message loop; the end
// of the loop, or no window loaded, ends the program with exit code 0.
// Called once, on the thread that becomes the user-interface thread, with
// the user-interface state (ui/ui_state.h) made by the caller; the caller
// may fill action slots first, and those are kept.
[[noreturn]] void runProgram();
