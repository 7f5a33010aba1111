// qerno-prune-lock-bench: the longest time one pruning pass of the history
// writer keeps another connection out of the file, against its target.
//
// The file holds, for 50 hosts and each period kind, 600 rows past their
// retention (more than one pass removes), as after a long break. The writer
// is handed an empty batch, which runs one pruning pass; meanwhile a second
// connection tries BEGIN IMMEDIATE without waiting, over and over, and
// records the longest stretch in which every try found the file busy. That
// stretch is what a log INSERT or an outage row would wait.
// Usage: qerno-prune-lock-bench [DIR]   (the file is made in DIR and removed).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

// Longest run of busy BEGIN IMMEDIATE tries on a connection of its own,
// until `done`.
double longestBusyStretch(const std::string& path, const std::atomic<bool>& done) {
    SqliteDB probe;
    if (!probe.open(Text(path)) || !probe.setBusyTimeout(0)) return -1;
    double longest = 0;
    bool inBusy = false;
    Clock::time_point busySince;
    while (!done.load()) {
        bool busy = false;
        const Clock::time_point tried = Clock::now();
        if (probe.execute("BEGIN IMMEDIATE", busy)) {
            probe.execute("ROLLBACK");
            if (inBusy) longest = std::max(longest, msBetween(busySince, tried));
            inBusy = false;
        } else if (busy && !inBusy) {
            inBusy = true;
            busySince = tried;
        }
        std::this_thread::yield();
    }
    return longest;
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
    double longest = -1;
    std::thread prober([&] { longest = longestBusyStretch(path, done); });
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
    std::printf("prune longest write-lock hold: %.1f ms (target <= %.0f ms) %s\n", longest, kTargetMs,
                longest >= 0 && longest <= kTargetMs ? "ok" : "short");
    return 0;
}
