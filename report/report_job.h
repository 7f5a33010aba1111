// A report's figures, read and computed away from the window's thread:
// reading a week of history for a couple of thousand hosts takes seconds,
// which the window's thread must not spend. The report dialog runs this as
// a UiJob (runtime/ui_job.h) and takes the result when the job's end comes.
//
// Threads: any; it reads on a connection of its own
// (report/report_reader.h) and shares nothing.
#pragma once

#include <optional>

#include "report/local_clock.h"
#include "report/report_figures.h"
#include "runtime/text.h"

struct ReportJobResult {
    bool read = false;                    // false: the file could not be read
    std::optional<ReportFigures> figures;  // when read
};

ReportJobResult makeReportFigures(const Text& databasePath, const ReportRequest& request, const LocalClock& clock);
