// qerno-prune-lock-bench: the longest time one pruning pass of the history
// writer keeps another connection out of the file, against its target.
//
// The file holds, for 50 hosts and each period kind, 600 rows past their
// retention (more than one pass removes), as after a long break. The writer
// is handed an empty batch, which runs one pruning pass; meanwhile a second
// connection tries BEGIN IMMEDIATE without waiting, every millisecond, and
// records the longest stretch in which every try found the file busy. That
// stretch is what a log INSERT or an outage row would wait
// (write_lock_probe.h).
// Usage: qerno-prune-lock-bench [DIR]   (the file is made in DIR and removed).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/prune/write_lock_probe.h"
#include "history/history_periods.h"
#include "history/history_writer.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

namespace {

using lockbench::Clock;
using lockbench::kTargetMs;
using lockbench::msBetween;
using lockbench::percentile;
using lockbench::removeFile;

constexpr int kHosts = 50;
constexpr int kStaleRowsPerKind = 600;
constexpr UtcSeconds kNow = 1765350000 / 3600 * 3600;
constexpr int kWaitMs = 120000;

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
    std::thread prober([&] { stretches = lockbench::busyStretches(path, done); });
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
