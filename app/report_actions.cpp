#include "app/report_actions.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/exit_steps.h"
#include "app/program.h"
#include "app/report_hosts.h"
#include "monitor/monitor_context.h"
#include "monitor/running_tasks.h"
#include "report/report_csv.h"
#include "report/report_html.h"
#include "report/report_job.h"
#include "report/report_reader.h"
#include "runtime/codepage.h"
#include "runtime/datetime.h"
#include "runtime/output_file.h"
#include "runtime/system.h"
#include "runtime/win32/list_view_commands.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/save_file_dialog.h"
#include "runtime/win32/window_commands.h"
#include "store/date_text.h"
#include "store/sqlite_db.h"
#include "ui/actions.h"
#include "ui/main_window.h"
#include "ui/report_dialog.h"
#include "ui/web_links.h"

namespace {

using namespace ReportDlg;

constexpr double kDefaultDays = 7;  // the range a dialog opens with: the last week up to now
const char* const kTitle = "生成报告";
const char* const kBusyTitle = "生成报告（正在读取…）";
const char* const kCaption = "信息：";
const std::string kCsvExtension = ".csv";
constexpr const char* kEndReportStep = "end report";
// A report's figures only read; the end waits a little for them, never long.
constexpr int kReportEndWaitMs = 2000;

::Unit field(int unit) { return unitOf(reportDialog(), unit); }

bool checked(int unit) {
    const Value v = getProperty(field(unit), Property::Checked);
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

void tell(const char* text) { messageBox(Text(text), BoxFlags::Information, kCaption, reportDialog().handle()); }

std::optional<LocalSeconds> dateIn(int unit) {
    const Value v = getProperty(field(unit), Property::DateValue);
    const DateTime* date = std::get_if<DateTime>(&v);
    if (!date) return std::nullopt;
    return utcFromText(FormatDateTime(*date).str());
}

// ---- The report being made ----

using ReportWriter = void (*)(const ReportFigures&);

PendingReport& pendingReport() { return program().report; }

void showBusy(bool busy) {
    if (!reportDialog().loaded()) return;
    for (int unit : {按钮_生成, 按钮_导出CSV}) EnableWindow(windowHandle(field(unit)), !busy);
    setProperty(field(kWindowUnit), Property::TextSlot, Text(busy ? kBusyTitle : kTitle));
}

// ---- Filling ----

std::vector<ReportableHost> hostsNow() {
    SqliteDB* db = monitorDatabase();
    return db ? reportableHosts(*db, runningTasks()) : std::vector<ReportableHost>();
}

// The hosts as the host list shows them, all ticked; the list is for
// choosing only while "全部主机" is off.
void fillReport() {
    setProperty(field(日期框_开始日期), Property::DateValue, DateTime{now().value - kDefaultDays});
    setProperty(field(日期框_结束日期), Property::DateValue, now());
    const ::Unit choice = field(超级列表框_主机);
    for (const ReportableHost& host : hostsNow()) {
        const int item = insertItem(choice, -1, host.name + "（" + host.address + "）", -1, 0, host.id);
        setItemChecked(choice, item, true);
    }
    EnableWindow(windowHandle(choice), !checked(选择框_全部主机));
    // Reopened while a report is still being made: it goes to this dialog.
    showBusy(pendingReport().job != nullptr);
}

void reportHostsChosen() { EnableWindow(windowHandle(field(超级列表框_主机)), !checked(选择框_全部主机)); }

// ---- The request ----

// The host as it is now; one deleted since the dialog was filled keeps
// only its id.
ReportHost hostOf(std::int32_t id, const std::vector<ReportableHost>& hosts) {
    for (const ReportableHost& host : hosts)
        if (host.id == id) return {id, gbkToUtf8(host.name), gbkToUtf8(host.address)};
    return {id, {}, {}};
}

// The request the dialog shows; a message box and nothing when it makes no
// report.
std::optional<ReportRequest> requestShown() {
    const std::optional<LocalSeconds> from = dateIn(日期框_开始日期), to = dateIn(日期框_结束日期);
    if (!from || !to || *from == *to) {
        tell("时间范围为空，请选择开始和结束时间。");
        return std::nullopt;
    }
    if (*from > *to) {
        tell("开始时间晚于结束时间，请重新选择。");
        return std::nullopt;
    }
    ReportRequest r;
    r.from = *from;
    r.to = *to;
    r.now = utcFromText(FormatDateTime(now()).str()).value_or(*to);
    const bool all = checked(选择框_全部主机);
    const ::Unit choice = field(超级列表框_主机);
    const std::vector<ReportableHost> hosts = hostsNow();
    for (int row = 0, n = itemCount(choice); row < n; ++row)
        if (all || itemChecked(choice, row)) r.hosts.push_back(hostOf(itemData(choice, row), hosts));
    if (r.hosts.empty()) {
        tell("请至少勾选一台主机。");
        return std::nullopt;
    }
    if (r.from >= r.now) {
        tell("所选时段尚未开始，没有可报告的记录。");
        return std::nullopt;
    }
    return r;
}

// ---- Files ----

// "报告_20240310_153000" for the moment it is made.
Text stampedName(const char* prefix) {
    const CivilTime t = civilFromDateTime(now());
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return Text(prefix) + stamp;
}

// Written in full under a temporary name and then renamed: a failed write
// leaves no file, and no half report, under the chosen name.
bool writeWhole(const Text& path, const std::string& bytes) {
    OutputFile file;
    return file.open(path) && file.write(bytes) && file.commit();
}

std::optional<Text> askPath(const char* title, const Text& name, const char* filter, const char* extension) {
    SaveFileRequest request;
    request.title = title;
    request.initialFolder = runDirectory();
    request.defaultName = name + "." + extension;
    request.filterDescription = Text(filter) + " (*." + extension + ")";
    request.filterPattern = Text("*.") + extension;
    request.defaultExtension = extension;
    Text path;
    if (!chooseSaveFile(reportDialog().handle(), request, path)) return std::nullopt;
    return path;
}

// The file chosen for the report's HTML page: written, and opened when asked.
void writeReportHtml(const ReportFigures& figures) {
    const std::optional<Text> path = askPath("保存报告", stampedName("报告"), "网页文件", "html");
    if (!path) return;
    if (!writeWhole(*path, reportHtml(figures))) {
        tell("无法写入报告文件，请换一个位置。");
        return;
    }
    if (checked(选择框_生成后打开)) openWebAddress(*path);
}

// Two files side by side: the chosen name for the hosts' table, the same
// name with "_中断" for the outage list.
void writeReportCsv(const ReportFigures& figures) {
    const std::optional<Text> path = askPath("导出 CSV", stampedName("报告"), "CSV 文件", "csv");
    if (!path) return;
    // The dialog gives the name its extension (a GBK byte may look like a
    // backslash: only the ending is looked at).
    const std::string& hosts = path->str();
    const std::size_t stem = hosts.size() - kCsvExtension.size();
    const bool extension = hosts.size() > kCsvExtension.size() &&
                           _stricmp(hosts.c_str() + stem, kCsvExtension.c_str()) == 0;
    const Text outages = extension ? Text(hosts.substr(0, stem) + "_中断" + kCsvExtension) : *path + "_中断";
    if (!writeWhole(*path, reportHostsCsv(figures)) || !writeWhole(outages, reportOutagesCsv(figures)))
        tell("无法写入 CSV 文件，请换一个位置。");
}

// ---- The figures, on a thread of their own ----

// The job has ended: its figures go to the file the user chooses, or the
// user hears why there is none. A dialog closed meanwhile wants neither.
void finishReport() {
    PendingReport& p = pendingReport();
    p.job.reset();
    const std::shared_ptr<ReportJobResult> result = std::move(p.result);
    const ReportWriter write = std::exchange(p.write, nullptr);
    if (!reportDialog().loaded()) return;
    showBusy(false);
    if (!result->read) tell("无法读取数据库，未生成报告。");
    else if (!result->figures->hasData()) tell("所选时段内没有这些主机的记录，未生成报告。");
    else write(*result->figures);
}

// Starts making the figures of the request shown from the database at
// `databasePath`, read on a connection of the report's own; `write` gets them.
void makeReport(const Text& databasePath, ReportWriter write) {
    PendingReport& p = pendingReport();
    if (p.job) return;  // its buttons are off; a second click before that changes nothing
    const std::optional<ReportRequest> request = requestShown();
    if (!request) return;
    auto job = std::make_unique<UiJob>();
    auto result = std::make_shared<ReportJobResult>();
    const auto readFigures = [result, path = databasePath, request = *request, clock = machineLocalClock()] {
        *result = makeReportFigures(path, request, clock);
    };
    if (!job->start(reinterpret_cast<UiReceiver>(mainWindow().handle()), readFigures, finishReport)) {
        tell("无法读取数据库，未生成报告。");
        return;
    }
    p.job = std::move(job);
    p.result = std::move(result);
    p.write = write;
    showBusy(true);
}


}  // namespace

void endReport(int waitMs) {
    PendingReport& p = pendingReport();
    if (!p.job) return;
    // Still reading after the wait: the thread keeps its share of the work
    // and the process ends around it.
    p.job->wait(waitMs);
    p.job.reset();
    p.result.reset();
}

void installReportActions(const Text& databasePath) {
    UiActions& a = uiActions();
    fill(a.openReport, [] { loadWindow(reportDialog(), &mainWindow()); });
    fill(a.fillReport, fillReport);
    fill(a.reportHostsChosen, reportHostsChosen);
    fill(a.generateReport, [databasePath] { makeReport(databasePath, writeReportHtml); });
    fill(a.exportReportCsv, [databasePath] { makeReport(databasePath, writeReportCsv); });
    programExitSequence().addBefore(kCloseDatabaseStep, kEndReportStep, [] { endReport(kReportEndWaitMs); });
}
