// qerno-upkeep-lock-bench: the longest time start-up's log upkeep (the
// deferred index build and the statistics) keeps another connection out of
// the file, against its target, for logs of several sizes.
//
// Two files per size: one with the log's indexes and no statistics (a file
// that grew since its last analysis: the statistics alone), one without the
// indexes (an earlier version's file: the one-time index build, then the
// statistics). A second connection probes the write lock meanwhile
// (write_lock_probe.h).
// Usage: qerno-upkeep-lock-bench [DIR]   (the files are made in DIR and removed).
#include <cstdio>
#include <string>

#include "bench/prune/write_lock_probe.h"
#include "store/log_upkeep.h"
#include "store/schema.h"
#include "store/sqlite_db.h"

namespace {

const long long kLogSizes[] = {12000, 100000};

// A file with the schema and `rows` log rows, one a second; without the
// log's indexes when `indexed` is false. No statistics.
bool makeFile(const std::string& path, long long rows, bool indexed) {
    lockbench::removeFile(path);
    SqliteDB db;
    if (!db.open(Text(path), true)) return false;
    bool ok = true;
    for (const SchemaObject& o : SchemaObjects())
        if (indexed || !o.largeTable) ok = db.execute(o.statement) && ok;
    ok = ok && db.execute(Text(("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                std::to_string(rows) +
                                ") INSERT INTO record (name, ip, list_id, time, color, date, type) "
                                "SELECT 'host', '10.0.0.5', 1 + i % 50, 250, 255, "
                                "datetime('2026-01-01', '+' || i || ' seconds'), 3 + (i % 1000 = 0) FROM n;")
                                   .c_str()));
    ok = ok && db.execute("PRAGMA journal_mode=WAL;") && db.execute("PRAGMA wal_checkpoint(TRUNCATE);");
    return db.close() && ok;
}

void measure(const std::string& path, long long rows, bool indexed) {
    char what[96];
    std::snprintf(what, sizeof what, "upkeep, %lld log rows, %s:", rows,
                  indexed ? "statistics" : "index build and statistics");
    if (!makeFile(path, rows, indexed)) {
        std::printf("%s could not make the file\n", what);
        return;
    }
    const lockbench::Clock::time_point start = lockbench::Clock::now();
    bool passed = false;
    const std::vector<double> stretches =
        lockbench::holdsDuring(path, [&] { return KeepLogIndexesCurrent(Text(path)); }, passed);
    std::printf("%s %.0f ms in all%s\n", what, lockbench::msBetween(start, lockbench::Clock::now()),
                passed ? "" : " (failed)");
    lockbench::printLongest(what, stretches);
    lockbench::removeFile(path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = std::string(argc > 1 ? argv[1] : ".") + "/upkeep-lock-bench.db";
    for (long long rows : kLogSizes) {
        measure(path, rows, true);
        if (rows > kDeferIndexRows) measure(path, rows, false);
    }
    return 0;
}
