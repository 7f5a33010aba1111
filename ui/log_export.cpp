#include "ui/log_export.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "report/file_name.h"
#include "report/log_export.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/system.h"
#include "runtime/ui_job.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/save_file_dialog.h"
#include "runtime/win32/window_commands.h"
#include "ui/file_messages.h"
#include "ui/log_export_window.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace {

using namespace LogExportWin;

// How often the user-interface thread shows the export's progress: often
// enough that the bar moves smoothly, rarely enough to cost nothing. Its end
// comes by the job's message, not by this timer.
constexpr UINT kProgressIntervalMs = 100;

// What the export's thread and the user-interface thread share.
struct ExportWork {
    LogExportRequest request;
    LogExportStatus status;
    // Written by the export's thread before its end is posted; read in the
    // job's done, after the message.
    LogExportOutcome outcome = LogExportOutcome::readFailed;
};

}  // namespace

struct LogExportState::Job {
    std::shared_ptr<ExportWork> work = std::make_shared<ExportWork>();
    UiJob job;
    int startedAt = 0;  // tickCount()
    UINT_PTR timer = 0;
};

namespace {

using namespace LogExportWin;
using ExportJob = LogExportState::Job;

std::unique_ptr<ExportJob>& runningExport() { return uiState().logExport.job; }

SaveFileRequest saveRequest() {
    SaveFileRequest r;
    r.title = "导出日志";
    r.initialFolder = runDirectory();
    r.defaultName = TimestampedFileName("日志", now(), "csv");
    r.filterDescription = "CSV 文件 (*.csv)";
    r.filterPattern = "*.csv";
    r.defaultExtension = "csv";
    return r;
}

::Unit exportUnit(int id) { return unitOf(logExportWindow(), id); }

void showProgress(const ExportJob& job) {
    if (!logExportWindow().loaded()) return;
    const LogExportStatus& status = job.work->status;
    const long long total = status.rowsTotal;
    const long long written = status.rowsWritten;
    if (status.cancel) {
        setProperty(exportUnit(标签_进度), Property::TextSlot, Text("正在取消…"));
    } else if (total > 0) {
        setProperty(exportUnit(标签_进度), Property::TextSlot,
                    "已导出 " + toText(static_cast<std::int64_t>(written)) + " / " +
                        toText(static_cast<std::int64_t>(total)) + " 条");
        const long long position = written * kProgressRange / total;
        SendMessageW(windowHandle(exportUnit(进度条_导出)), PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
    if (!IsWindowVisible(logExportWindow().handle()) && tickCount() - job.startedAt >= kShowProgressAfterMs) {
        setProperty(exportUnit(kWindowUnit), Property::Visible, 1);
        setProperty(exportUnit(kWindowUnit), Property::WindowPosition, WindowPosition::RestoreAndCentre);
    }
}

// The export's work has returned: its window goes and the user hears how it went.
void finishExport() {
    const std::unique_ptr<ExportJob> job = std::move(runningExport());
    KillTimer(nullptr, job->timer);
    if (logExportWindow().loaded()) destroyWindow(logExportWindow());
    const ExportWork& work = *job->work;
    const Text text = logExportOutcomeText(work.outcome, work.status.rowsWritten);
    if (text.empty()) return;
    const bool failed =
        work.outcome == LogExportOutcome::readFailed || work.outcome == LogExportOutcome::writeFailed;
    messageBox(text, failed ? BoxFlags::Error : BoxFlags::Information, "信息：", mainWindow().handle());
}

void CALLBACK onProgressTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (const ExportJob* job = runningExport().get()) showProgress(*job);
}

// Cancels the job and waits up to waitMs for its work. Still reading after
// the wait: the thread keeps its share of the work and the process ends
// around it; the end's message is not wanted.
void endJob(std::unique_ptr<ExportJob>& job, int waitMs) {
    if (!job) return;
    job->work->status.cancel = true;
    KillTimer(nullptr, job->timer);
    job->job.wait(waitMs);
    job.reset();
}

}  // namespace

Text logExportOutcomeText(LogExportOutcome outcome, long long rows) {
    switch (outcome) {
    case LogExportOutcome::written: return "导出完成，共 " + toText(static_cast<std::int64_t>(rows)) + " 条日志。";
    case LogExportOutcome::empty: return "没有符合条件的日志，未生成文件。";
    case LogExportOutcome::cancelled: return Text();
    case LogExportOutcome::readFailed: return "读取日志失败，未生成文件。";
    case LogExportOutcome::writeFailed: return kFileWriteFailedText;
    }
    return Text();
}

void exportLog(const Text& databasePath) {
    if (runningExport()) {
        setProperty(exportUnit(kWindowUnit), Property::Visible, 1);
        loadWindow(logExportWindow(), &mainWindow());  // brings it forward
        return;
    }
    // What the page's controls say now, before the dialog gives time to change them.
    const Text condition = currentLogCondition();
    Text path;
    if (!chooseSaveFile(mainWindow().handle(), saveRequest(), path)) return;
    auto job = std::make_unique<ExportJob>();
    job->work->request = {databasePath, condition, path};
    job->startedAt = tickCount();
    const bool windowLoaded = loadWindow(logExportWindow(), &mainWindow());
    const std::shared_ptr<ExportWork> work = job->work;
    const auto exportRows = [work] { work->outcome = ExportLog(work->request, work->status); };
    const UiReceiver receiver = reinterpret_cast<UiReceiver>(mainWindow().handle());
    if (!windowLoaded || !job->job.start(receiver, exportRows, finishExport)) {
        if (windowLoaded) destroyWindow(logExportWindow());
        messageBox(Text("无法开始导出。"), BoxFlags::Error, "信息：", mainWindow().handle());
        return;
    }
    job->timer = SetTimer(nullptr, 0, kProgressIntervalMs, onProgressTimer);
    runningExport() = std::move(job);
}

void cancelLogExport() {
    if (ExportJob* job = runningExport().get()) {
        job->work->status.cancel = true;
        showProgress(*job);
    }
}

bool logExportRunning() { return runningExport() != nullptr; }

void endLogExport(int waitMs) { endJob(runningExport(), waitMs); }

LogExportState::LogExportState() = default;

LogExportState::~LogExportState() { endJob(job, 0); }
