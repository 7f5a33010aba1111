// "导出…" of the log menu: the log page's current rows to a CSV file the
// user chooses (report/log_export.h writes it).
//
// Threads: the functions below run on the user-interface thread. The export
// itself runs as a UiJob (runtime/ui_job.h) with a database connection of
// its own (ExportLog); its thread touches no window. A timer on the
// user-interface thread shows the progress window "导出日志" once the export
// has run kShowProgressAfterMs and moves the bar; the job's end, posted to
// the main window, closes the window and tells the outcome. What the thread
// uses is shared with it, so an export still running at the program's end
// is left to the process's end, and the system removes its unfinished file
// with the process (runtime/output_file.h).
#pragma once

#include <memory>

#include "report/log_export.h"
#include "runtime/text.h"

// The running export, at most one, whose parts ui/log_export.cpp keeps to
// itself; the UiState holds it (ui/ui_state.h).
class LogExportState {
public:
    LogExportState();
    ~LogExportState();  // as endLogExport(0)
    LogExportState(const LogExportState&) = delete;
    LogExportState& operator=(const LogExportState&) = delete;

    struct Job;
    std::unique_ptr<Job> job;
};

// An export shorter than this shows no progress window, only its outcome.
inline constexpr int kShowProgressAfterMs = 500;

// Reads the log page's conditions, asks for the file (default name
// "日志_yyyyMMdd_HHmmss.csv" in the program's folder) and starts the export.
// While one runs, shows its window instead of starting another.
void exportLog(const Text& databasePath);
// "取消", Esc or the close box of the progress window: asks the export to
// stop; its window goes when its thread has removed the unfinished file.
void cancelLogExport();
bool logExportRunning();
// The end of the program: cancels a running export and waits up to waitMs
// for its thread to remove its unfinished file; one still writing after
// that leaves the file to the system, which removes it with the process.
void endLogExport(int waitMs);

// The message for an export's outcome; empty when there is none to show
// (the user cancelled). GBK.
Text logExportOutcomeText(LogExportOutcome outcome, long long rows);
