// app_bench N SECONDS: the program itself, started as the real one, on a
// database.db of N loopback hosts (127.x addresses all answer) that it
// makes in its run folder. Measures the time from the main window's
// creation to every row listed and to every task started, how fast the
// window answers a sent WM_NULL (from a thread of its own, as another
// program or Windows asks) while the tasks start and after, then for SECONDS
// the status messages the user-interface thread handles per second, the
// time it spends in them and each message's queue lag (handled minus
// posted): a rate that keeps up with the tasks' posting rate (about one per
// task per second) with a lag that stays flat means the receiver's queue
// does not grow. Writes app_bench.txt in its folder and ends through the
// program's own exit.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/main_actions.h"
#include "app/program.h"
#include "app/staged_start.h"
#include "app/startup.h"
#include "monitor/monitor_context.h"
#include "monitor/report_mailbox.h"
#include "monitor/stop_tokens.h"
#include "monitor/task_messages.h"
#include "runtime/handoff_block.h"
#include "runtime/codepage.h"
#include "runtime/system.h"
#include "runtime/win32/list_view_commands.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "ui/ui_state.h"
#include "ui/main_window.h"

namespace {

int g_hosts = 2000;
int g_seconds = 30;
double g_startupMs = 0;
long long g_handled = 0;
double g_handlingMs = 0;
int g_ticks = 0;
LARGE_INTEGER g_frequency;
bool g_changing = false;  // see changed()

double msSince(const LARGE_INTEGER& from) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (now.QuadPart - from.QuadPart) * 1000.0 / g_frequency.QuadPart;
}

// A FILETIME (a time or a duration in 100 ns units) in milliseconds.
double fileTimeMs(FILETIME f) {
    return ((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
}

// Milliseconds since the process was created (the kernel's creation time).
double msSinceProcessCreation() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    return fileTimeMs(now) - fileTimeMs(created);
}

void note(const char* line) {
    if (FILE* f = std::fopen("app_bench.txt", "a")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}

void makeDatabase() {
    const Text path = runDirectory() + "\\database.db";
    DeleteFileW(toWide(path).c_str());
    CreateDatabaseFile(path);
    SqliteDB db;
    db.open(path);
    db.beginTransaction();
    for (int id = 1; id <= g_hosts; ++id) {
        char sql[320];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO serverlist VALUES (%d, 'host %d', '127.%d.%d.%d', 0, 65280, 50, 65535, "
                      "200, 33023, 1000, 255, 1, 0, 0)",
                      id, id, id / 65536, id / 256 % 256, id % 256);
        db.execute(sql);
    }
    db.commitTransaction();
    db.close();
}

// CPU time of the calling (user-interface) thread, ms.
double uiThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return fileTimeMs(kernel) + fileTimeMs(user);
}

// The measured window starts after the tasks' ramp-up, counted from the end
// of start-up; it is timed inside the handler as well as by the timer,
// because a receiver that falls behind starves the timer (its message is
// made only when no posted message waits).
constexpr double kRampUpMs = 3000;
// What a user should never notice: the queue lag after ramp-up with every
// cell changing each second and with none changing, and the start-up.
constexpr double kLagTargetChangingMs = 250;
constexpr double kLagTargetUnchangedMs = 20;
constexpr double kListedTargetMs = 1000;
// Every task started: no slower than the start that began each task inside
// the listing loop (4-7 s for 1,000-2,000 hosts on this machine kind).
constexpr double kAllStartedTargetMs = 7000;
constexpr double kAnswerTargetMs = 100;
// How often the window is asked, and how long an ask may wait at most.
constexpr DWORD kAskEveryMs = 20;
constexpr UINT kAskTimeoutMs = 5000;
LARGE_INTEGER g_createdAt, g_startedAt, g_measureFrom;
bool g_allStarted = false;
double g_allStartedMs = 0;

// The window's answer times to WM_NULL, while tasks start and after; written
// by the asking thread only, read once it has ended.
struct Answers {
    std::vector<double> starting, after;
};
Answers g_answers;
std::atomic<bool> g_starting{true}, g_stopAsking{false};
std::thread g_asker;

void askWindow(HWND main) {
    while (!g_stopAsking) {
        LARGE_INTEGER from;
        QueryPerformanceCounter(&from);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kAskTimeoutMs, &result);
        // The report waits for this thread on the window's own thread: the
        // ask in flight then is not answered, and says nothing.
        if (g_stopAsking) return;
        (g_starting ? g_answers.starting : g_answers.after).push_back(msSince(from));
        Sleep(kAskEveryMs);
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

void noteAnswers(const char* phase, const std::vector<double>& v) {
    char line[300];
    const double p99 = percentile(v, 0.99);
    std::snprintf(line, sizeof line,
                  "window answers WM_NULL %s: %zu asks, p50 %.1f ms, p99 %.1f ms, max %.1f ms, target p99 %.0f ms: %s\n",
                  phase, v.size(), percentile(v, 0.5), p99, v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()),
                  kAnswerTargetMs, !v.empty() && p99 <= kAnswerTargetMs ? "ok" : "short");
    note(line);
}

// Every queued start done (started or failed): the ramp-up counts from here.
bool checkAllStarted() {
    if (g_allStarted || tasksStillStarting()) return g_allStarted;
    g_allStarted = true;
    g_starting = false;
    QueryPerformanceCounter(&g_startedAt);
    g_allStartedMs = msSince(g_createdAt);
    char line[200];
    std::snprintf(line, sizeof line,
                  "every task started %.0f ms after the main window's creation (tasks live %d), target %.0f ms: %s\n",
                  g_allStartedMs, liveStopTokens(), kAllStartedTargetMs,
                  g_allStartedMs <= kAllStartedTargetMs ? "ok" : "short");
    note(line);
    return true;
}
bool g_measuring = false, g_reported = false;
double g_cpuAtStart = 0;
long long g_handledAtStart = 0;
// Queue lag of each handled message: now minus the time it was posted.
long long g_lagSum = 0, g_lagMax = 0, g_lagLastSecondMax = 0;
LARGE_INTEGER g_secondFrom;
std::string g_lagBySecond;

void report() {
    if (g_reported) return;
    g_reported = true;
    const double seconds = msSince(g_measureFrom) / 1000.0;
    g_stopAsking = true;
    if (g_asker.joinable()) g_asker.join();
    noteAnswers("while the tasks start", g_answers.starting);
    noteAnswers("after start-up", g_answers.after);
    const long long handled = g_handled - g_handledAtStart;
    char line[600];
    std::snprintf(line, sizeof line,
                  "%s after ramp-up: %lld status reports in %.1f s = %.0f/s for %d hosts (%d tasks); queue lag "
                  "(handled minus posted) mean %.0f ms, max %lld ms; largest lag per second:%s ms; timer ticks "
                  "%d; UI thread CPU %.0f ms/s; wall time in the handler %.0f ms/s (%.3f ms per report)\n",
                  g_changing ? "every cell changing," : "loopback as it answers,", handled, seconds,
                  handled / seconds, g_hosts, liveStopTokens(),
                  handled ? static_cast<double>(g_lagSum) / handled : 0.0, g_lagMax, g_lagBySecond.c_str(),
                  g_ticks, (uiThreadCpuMs() - g_cpuAtStart) / seconds, g_handlingMs / seconds,
                  handled ? g_handlingMs / handled : 0.0);
    note(line);
    // The targets: the queue stays short whether every cell changes or none.
    const double lagTargetMs = g_changing ? kLagTargetChangingMs : kLagTargetUnchangedMs;
    std::snprintf(line, sizeof line, "%s queue lag max %lld ms, target %.0f ms: %s\n",
                  g_changing ? "every cell changing," : "loopback as it answers,", g_lagMax, lagTargetMs,
                  g_lagMax <= lagTargetMs ? "ok" : "short");
    note(line);
    ExitProgram();
}

void startUp() {
    QueryPerformanceCounter(&g_createdAt);
    g_asker = std::thread(askWindow, mainWindow().handle());
    OnMainWindowCreated();
    const double listedMs = msSince(g_createdAt);
    g_startupMs = msSinceProcessCreation();
    char line[200];
    const int rows = itemCount(unitOf(mainWindow(), MainWin::超级列表框_通讯));
    std::snprintf(line, sizeof line, "hosts %d, rows listed %d, tasks live at the creation's end %d, process start to there %.0f ms\n",
                  g_hosts, rows, liveStopTokens(), g_startupMs);
    note(line);
    std::snprintf(line, sizeof line, "%d hosts listed %.0f ms after the main window's creation, target %.0f ms: %s\n",
                  rows, listedMs, kListedTargetMs, rows == g_hosts && listedMs <= kListedTargetMs ? "ok" : "short");
    note(line);
    checkAllStarted();
}

// "changing": loopback answers in 0 ms every time, so from the second cycle
// on a host's row would show what it shows already. In this mode every
// report is rewritten before it is handled so that each of its cells
// changes: the latency and the average text, the colour and the status
// image; the worst case for the receiver.
std::uintptr_t changed(std::uintptr_t block) {
    TaskStatusMessage m = decodeTaskStatus(takeHandoffBlock(block));
    const bool odd = (g_handled / g_hosts) % 2 != 0;  // alternates cycle by cycle
    m.roundTripTime = static_cast<int>(g_handled % 97) + 1;
    m.average = static_cast<int>(g_handled % 89) + 1;
    m.color = odd ? 0x00FF00 : 0x0000FF;
    m.level = odd ? 1 : 4;
    return makeHandoffBlock(encodeTaskStatus(m));
}

// A message brings one report, or (a wake-up of the tasks' mailbox) every
// report waiting; each is handled as the program handles it. The message's
// lag is the oldest report's, and it is counted for each report it brings.
int statusReport(std::intptr_t wParam, std::intptr_t lParam) {
    const long long lag = static_cast<long>(GetTickCount() - static_cast<DWORD>(GetMessageTime()));
    const std::vector<MailboxReport> blocks =
        reportsOf(static_cast<std::uintptr_t>(wParam), lParam, monitorReports());
    if (blocks.empty()) return 0;
    LARGE_INTEGER from;
    QueryPerformanceCounter(&from);
    for (const MailboxReport& report : blocks) {
        // Handed on as a single report: it is this bench's tasks' own, so
        // the check of its task would keep it anyway.
        const std::uintptr_t block = g_changing ? changed(report.block) : report.block;
        ApplyStatusReport(static_cast<std::intptr_t>(block), 0);
        ++g_handled;
    }
    const double ms = msSince(from);
    const auto count = static_cast<long long>(blocks.size());
    if (!g_measuring) {
        if (!checkAllStarted() || msSince(g_startedAt) < kRampUpMs) return 0;
        g_measuring = true;
        g_measureFrom = g_secondFrom = from;
        g_cpuAtStart = uiThreadCpuMs();
        g_handledAtStart = g_handled - count;  // this message is the window's first
    }
    g_handlingMs += ms;
    g_lagSum += lag * count;
    g_lagMax = std::max(g_lagMax, lag);
    g_lagLastSecondMax = std::max(g_lagLastSecondMax, lag);
    if (msSince(g_secondFrom) >= 1000) {
        g_lagBySecond += " " + std::to_string(g_lagLastSecondMax);
        g_lagLastSecondMax = 0;
        QueryPerformanceCounter(&g_secondFrom);
    }
    if (msSince(g_measureFrom) >= g_seconds * 1000.0) report();
    return 0;
}

void CALLBACK everySecond(HWND, UINT, UINT_PTR, DWORD) {
    ++g_ticks;
    checkAllStarted();
    if (g_measuring && msSince(g_measureFrom) >= g_seconds * 1000.0) report();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc > 1) g_hosts = _wtoi(argv[1]);
    if (argc > 2) g_seconds = _wtoi(argv[2]);
    QueryPerformanceFrequency(&g_frequency);
    if (argc > 3 && std::wstring(argv[3]) == L"make-db") {
        makeDatabase();
        return 0;
    }
    g_changing = argc > 3 && std::wstring(argv[3]) == L"changing";
    UiState ui;
    uiActions().startUp = startUp;
    uiActions().statusReport = statusReport;
    SetTimer(nullptr, 0, 1000, everySecond);
    runProgram();
}
