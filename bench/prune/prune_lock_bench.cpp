// qerno-prune-lock-bench: the longest time one pruning pass of the history
// writer keeps another connection out of the file, against its target.
//
// The file holds, for 50 hosts and each period kind, 600 rows past their
// retention (more than one pass removes), as after a long break. The writer
// is handed an empty batch, which runs one pruning pass; meanwhile a second
// connection tries BEGIN IMMEDIATE without waiting, every millisecond, and
// records the longest stretch in which every try found the file busy. That
// stretch is what a log INSERT or an outage row would wait.
// Usage: qerno-prune-lock-bench [DIR]   (the file is made in DIR and removed).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "history/history_periods.h"
#include "history/history_writer.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHosts = 50;
constexpr int kStaleRowsPerKind = 600;
constexpr UtcSeconds kNow = 1765350000 / 3600 * 3600;
constexpr double kTargetMs = 20;
constexpr int kWaitMs = 120000;
constexpr int kProbeGapMs = 1;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void removeFile(const std::string& path) {
    for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::remove((path + extra).c_str());
}

bool fillStaleRows(const std::string& path) {
    HistoryStore store;
    if (!store.open(Text(path))) return false;
    std::vector<PeriodRow> rows;
    for (int host = 1; host <= kHosts; ++host)
        for (std::size_t kind = 0; kind < kPeriodKinds; ++kind)
            for (int i = 0; i < kStaleRowsPerKind; ++i) {
                PeriodRow row;
                row.hostId = host;
                row.period = kPeriods[kind];
                row.start = kNow - kRetentionSeconds[kind] - static_cast<UtcSeconds>(i + 1) * kPeriods[kind];
                row.figures.sent = 60;
                row.figures.min = row.figures.avg = row.figures.max = 20;
                rows.push_back(row);
            }
    SqliteTransaction transaction(store.database(), SqliteTransaction::Lock::immediate);
    const bool ok = transaction.begun() && store.writeRows(rows) && transaction.commit();
    store.database().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    store.close();
    return ok;
}

// Every run of busy BEGIN IMMEDIATE tries on a connection of its own, in ms,
// until `done`.
std::vector<double> busyStretches(const std::string& path, const std::atomic<bool>& done) {
    SqliteDB probe;
    std::vector<double> stretches;
    if (!probe.open(Text(path)) || !probe.setBusyTimeout(0)) return stretches;
    bool inBusy = false;
    Clock::time_point busySince;
    while (!done.load()) {
        bool busy = false;
        const Clock::time_point tried = Clock::now();
        if (probe.execute("BEGIN IMMEDIATE", busy)) {
            probe.execute("ROLLBACK");
            if (inBusy) stretches.push_back(msBetween(busySince, tried));
            inBusy = false;
        } else if (busy && !inBusy) {
            inBusy = true;
            busySince = tried;
        }
        // A try a millisecond: fine enough for the target, and it leaves
        // the writer's own busy waits a chance at the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeGapMs));
    }
    return stretches;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = std::string(argc > 1 ? argv[1] : ".") + "/prune-lock-bench.db";
    removeFile(path);
    if (!CreateDatabaseFile(Text(path)) || !fillStaleRows(path)) {
        std::printf("prune lock: could not make the file\n");
        return 1;
    }
    const long long before = kHosts * static_cast<long long>(kPeriodKinds) * kStaleRowsPerKind;
    std::atomic<bool> done{false};
    std::vector<double> stretches;
    std::thread prober([&] { stretches = busyStretches(path, done); });
    HistoryWriter writer;
    const Clock::time_point start = Clock::now();
    bool written = false;
    if (writer.start(Text(path))) {
        HistoryBatch batch;
        batch.now = kNow;
        for (int host = 1; host <= kHosts; ++host) batch.hostIds.push_back(host);
        writer.handOver(std::move(batch));
        written = writer.waitWritten(kWaitMs);
    }
    const double passMs = msBetween(start, Clock::now());
    done = true;
    prober.join();
    writer.finish(HistoryBatch{}, kWaitMs);
    SqliteDB check;
    long long left = -1;
    if (check.open(Text(path))) left = QueryNumber(check.connection(), "SELECT count(*) FROM history").value_or(-1);
    check.close();
    removeFile(path);
    std::printf("prune pass: %lld stale rows, %lld removed, %.0f ms in all%s\n", before, before - left, passMs,
                written ? "" : " (not finished)");
    const double longest = percentile(stretches, 1.0);
    const auto over = std::count_if(stretches.begin(), stretches.end(), [](double ms) { return ms > kTargetMs; });
    std::printf("prune write-lock holds met: %zu, p50 %.1f ms, p99 %.1f ms, %ld over %.0f ms\n", stretches.size(),
                percentile(stretches, 0.5), percentile(stretches, 0.99), static_cast<long>(over), kTargetMs);
    std::printf("prune longest write-lock hold: %.1f ms (target <= %.0f ms) %s\n", longest, kTargetMs,
                !stretches.empty() && longest <= kTargetMs ? "ok" : "short");
    return 0;
}
