#include "report/report_job.h"

#include <algorithm>

#include "report/report_reader.h"

ReportJobResult makeReportFigures(const Text& databasePath, const ReportRequest& request, const LocalClock& clock) {
    ReportJobResult result;
    ReportInput input;
    if (readReportInput(databasePath, request, clock, input)) {
        result.read = true;
        result.figures = computeReport(request, input);
        result.figures->zone = zoneText(clock, request.from, std::min(request.to, request.now));
    }
    return result;
}
