#include "app/alerts.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "app/exit_steps.h"
#include "app/program.h"
#include "monitor/monitor_context.h"
#include "monitor/running_tasks.h"
#include "monitor/status_receiver.h"
#include "app/main_actions.h"
#include "runtime/datetime.h"
#include "store/date_text.h"
#include "health/disk_full_watch.h"
#include "health/outage_writer.h"
#include "monitor/log_writer.h"
#include "store/settings_table.h"
#include "runtime/win32/window.h"
#include "ui/tray.h"

namespace {

// Often enough that the hold-back ends on time and the tray catches up,
// rarely enough to cost nothing. A group of notices has a timer of its own,
// set for the moment it is due.
constexpr UINT kHealthTimerMs = 500;
// A tray change is a round trip to the shell, several milliseconds under
// Wine, and a thousand tasks starting change the tip's count a thousand
// times in a few seconds. The tray shows a change at once when its last
// one is older than this; one that comes sooner waits for a tick of the
// health timer at least this long after, which shows the latest.
constexpr ULONGLONG kTrayRefreshMs = 500;

TrayTone toneOf(TrayLevel level) {
    switch (level) {
    case TrayLevel::idle: return TrayTone::idle;
    case TrayLevel::high: return TrayTone::high;
    case TrayLevel::down: return TrayTone::down;
    case TrayLevel::normal: break;
    }
    return TrayTone::normal;
}

// The name and address the host's task was started with, as stored.
HostLabel labelOf(std::int32_t hostId) {
    RunningTasks::Label started = runningTasks().labelOf(hostId);
    return {std::move(started.name), std::move(started.address)};
}

const char* const kCloseOutagesStep = "close outage episodes";
// As the log writer's end: the last rows take milliseconds; a file another
// program holds is waited for this long at most, and the end never hangs.
constexpr int kOutageEndWaitMs = 3000;
constexpr std::size_t kLogRowsPerHostInTenMinutes = 600 / 2;
const char* const kTestHoldBackVariable = "QERNO_TEST_HOLDBACK_SECONDS";

class TraySink : public HealthSink {
public:
    void episodeOpened(std::int32_t hostId, const HostLabel& host, OutageKind kind, const Instant& start) override {
        outages.opened({hostId, host.name, host.address, kind, FormatDateTime(start.wall)});
    }
    void episodeClosed(std::int32_t hostId, OutageKind kind, const Instant& end, int worst) override {
        outages.closed(hostId, kind, FormatDateTime(end.wall), worst);
    }
    void notify(const Notice& notice) override {
        if (!trayIconInstalled()) return;
        showTrayBalloon(notice.title, notice.text, notice.warning ? NIIF_WARNING : NIIF_INFO);
        if (sound) {
            PlaySoundW(notice.warning ? L"SystemExclamation" : L"SystemAsterisk", nullptr,
                       SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
        }
    }
    void trayChanged(const TraySummary& summary) override {
        pending_ = summary;
        hasPending_ = true;
        showPending();
    }
    // The latest change the tray has not shown yet, if any, once the last
    // one shown is old enough.
    void showPending() {
        if (!hasPending_ || !trayIconInstalled() || !main) return;
        const ULONGLONG now = GetTickCount64();
        if (shownAt_ && now - shownAt_ < kTrayRefreshMs) return;
        hasPending_ = false;
        shownAt_ = now;
        addTrayIcon(*main, &trayIconFile(toneOf(pending_.level)), TrayTip(pending_), true, TrayEvent);
    }

    Window* main = nullptr;  // the main window, once the alerts have started
    bool sound = false;
    // Writes the episodes' rows on a connection and thread of its own,
    // keeping them until written (health/outage_writer.h).
    OutageWriter outages;

private:
    TraySummary pending_;
    bool hasPending_ = false;
    ULONGLONG shownAt_ = 0;
};

}  // namespace

struct ProgramAlerts::Parts {
    TraySink sink;
    HealthMonitor monitor{sink};
    DiskFullWatch diskFull;
    RunningTasks::ListenerId taskListener = 0;
    std::optional<double> dueTimerFor;  // the group moment the notice timer is set for
};

namespace {

using Alerts = ProgramAlerts::Parts;

Alerts& alerts() { return program().alerts.parts(); }

// The writers' rows a full disk holds back, told as a notice of its own
// (not grouped with the hosts').
void watchDiskFull(Alerts& a) {
    const LogWriter::Counts log = program().logWriter.counts();
    const OutageWriter::Counts outages = a.sink.outages.counts();
    const std::optional<Notice> notice = a.diskFull.update({log.diskFull, log.queued, log.dropped},
                                                           {outages.diskFull, outages.waiting, outages.dropped});
    if (notice) a.sink.notify(*notice);
}

// Whole milliseconds from `now` to `due`, rounded up: a timer that came a
// little early would tick before the group is due and show nothing.
UINT msUntil(double due, double now) {
    const double ms = std::ceil((due - now) * 1000);
    return ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : static_cast<UINT>(ms);
}

// Keeps the notice timer set for the waiting group's moment, or off when
// none waits. Cheap when nothing changed: it runs after every report.
void followNoticeDue(Alerts& a) {
    const std::optional<double> due = a.monitor.noticeDue();
    if (due == a.dueTimerFor || !a.sink.main) return;
    a.dueTimerFor = due;
    if (due) a.sink.main->startTimer(ProgramTimer::NoticeDue, msUntil(*due, healthNow().seconds));
    else a.sink.main->stopTimer(ProgramTimer::NoticeDue);
}

std::optional<int> onHealthTimer(std::intptr_t, std::intptr_t) {
    Alerts& a = alerts();
    a.monitor.tick(healthNow());
    a.sink.showPending();
    watchDiskFull(a);
    followNoticeDue(a);
    return std::nullopt;
}

// A window timer repeats: it is stopped here and set again only while a
// group still waits (one still due when the tick count has not yet moved
// on, or the next group).
std::optional<int> onNoticeDue(std::intptr_t, std::intptr_t) {
    Alerts& a = alerts();
    a.sink.main->stopTimer(ProgramTimer::NoticeDue);
    a.dueTimerFor.reset();
    a.monitor.tick(healthNow());
    followNoticeDue(a);
    return std::nullopt;
}

// A full disk keeps about ten minutes of every running host's log rows
// with no answer (one cycle every two seconds); never fewer than the
// writer's own bound.
void boundKeptLogRows() {
    const std::size_t hosts = runningTasks().hosts().size();
    program().logWriter.setMaxQueuedRows(std::max(kMaxQueuedLogRows, hosts * kLogRowsPerHostInTenMinutes));
}

// After a sleep every host looks down for a while: start afresh.
std::optional<int> onPowerResumed(std::intptr_t, std::intptr_t) {
    alerts().monitor.startHoldBack(healthNow());
    followNoticeDue(alerts());
    return std::nullopt;
}

void onStatus(const TaskStatusMessage& m) {
    const bool answered = m.status == 0;
    Alerts& a = alerts();
    a.monitor.onCycle(m.hostId, answered, m.level, m.roundTripTime, healthNow());
    followNoticeDue(a);
}

void onTaskChange(std::int32_t hostId, RunningTasks::Change change) {
    boundKeptLogRows();
    Alerts& a = alerts();
    if (change == RunningTasks::Change::started)
        a.monitor.hostStarted(hostId, labelOf(hostId), healthNow());
    else if (change == RunningTasks::Change::stopped)
        a.monitor.hostStopped(hostId, healthNow());
    followNoticeDue(a);
}

// The stored settings and muted hosts; a file without them keeps the defaults.
void loadSettings(HealthMonitor& monitor) {
    SqliteDB* db = monitorDatabase();
    SettingValues values;
    if (!db || !ReadSettings(*db, values)) return;
    monitor.setSettings(SettingsFromValues(values), healthNow());
    for (const auto& [key, value] : values) {
        const std::optional<int> host = MutedHostOf(key);
        if (host && value == "1") monitor.setMuted(*host, true);
    }
}

}  // namespace

ProgramAlerts::ProgramAlerts() : parts_(std::make_unique<Parts>()) {}

ProgramAlerts::~ProgramAlerts() {
    if (parts_->taskListener) runningTasks().removeListener(parts_->taskListener);
}

Instant healthNow() { return {GetTickCount64() / 1000.0, now()}; }

HealthMonitor& programHealth() { return alerts().monitor; }

void applyHealthSettings(const HealthSettings& settings) {
    Alerts& a = alerts();
    a.monitor.setSettings(settings, healthNow());
    a.sink.sound = settings.sound;
}

void startAlerts(Window& main, const Text& databasePath) {
    Alerts& a = alerts();
    a.sink.main = &main;
    a.sink.outages.start(databasePath);
    loadSettings(a.monitor);
    if (const char* seconds = std::getenv(kTestHoldBackVariable)) a.monitor.setHoldBackSeconds(std::atof(seconds));
    a.sink.sound = a.monitor.settings().sound;
    // Normally the stopped tasks have closed every episode already; this
    // catches what a task that would not stop left open.
    // The rows waiting are written before the database closes: a file
    // another program holds is waited for (bounded), as the log's rows are.
    programExitSequence().addBefore(kCloseDatabaseStep, kCloseOutagesStep, [] {
        Alerts& ending = alerts();
        ending.monitor.closeAll(healthNow());
        ending.sink.outages.finish(kOutageEndWaitMs);
    });
    for (std::int32_t id : runningTasks().hosts()) a.monitor.hostStarted(id, labelOf(id), healthNow());
    boundKeptLogRows();
    a.taskListener = runningTasks().addListener(onTaskChange);
    programStatusReceiver().addListener(onStatus);
    a.monitor.startHoldBack(healthNow());
    a.sink.trayChanged(a.monitor.summary());  // the picture for the start, changed or not
    main.setHandler(ProgramTimer::Health, onHealthTimer);
    main.setHandler(ProgramTimer::NoticeDue, onNoticeDue);
    main.setHandler(WindowEvent::PowerResumed, onPowerResumed);
    main.startTimer(ProgramTimer::Health, kHealthTimerMs);
}
