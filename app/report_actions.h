// The report dialog's actions: "报告…" and "生成报告…" open it; "生成" writes
// the HTML report to a file the user chooses (and opens it when asked);
// "导出 CSV" writes its two tables. What a report is made of is read on a
// connection and a thread of its own (report/report_job.h, run as a UiJob):
// the dialog's buttons are off and its title says so meanwhile, and the
// window thread takes the figures when the job's end comes, then asks for
// the file.
//
// Threads: the user-interface thread only.
#pragma once

#include <memory>

#include "report/report_job.h"
#include "runtime/text.h"
#include "runtime/ui_job.h"

// The job whose figures are being made, and what is done with them: at
// most one. The dialog's two buttons are off while it runs. The Program
// holds it (app/program.h).
// A job still reading when it goes keeps what its thread uses (UiJob).
struct PendingReport {
    std::unique_ptr<UiJob> job;
    std::shared_ptr<ReportJobResult> result;  // filled by the job's thread before its end is posted
    void (*write)(const ReportFigures&) = nullptr;
};

// At start-up, once database.db is known (the figures are read from it on
// a connection of their own): fills the report slots of the current
// UiState that are still empty, and adds the report's end to the exit
// sequence.
void installReportActions(const Text& databasePath);
// The end of the program: waits up to waitMs for figures still being made
// (they only read; the file is not written until they are taken).
void endReport(int waitMs);
