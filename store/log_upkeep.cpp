#include "store/log_upkeep.h"

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/thread.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"

namespace {

// The program's log INSERTs hold the write lock for a moment each; the
// upkeep waits for them rather than giving up.
constexpr int kUpkeepBusyTimeoutMs = 10000;

// -1 when the statement fails or returns no row.
long long queryNumber(SqliteDB& db, const char* sql) { return QueryNumber(db.connection(), sql).value_or(-1); }

// The row count ANALYZE saw (the first number of the table's stat1 entry);
// -1 when the table was never analysed.
long long analysedRows(SqliteDB& db) {
    if (queryNumber(db, "SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'") != 1)
        return -1;
    return queryNumber(db, "SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = 'record' "
                           "ORDER BY idx IS NULL LIMIT 1");
}

// ANALYZE holds the file's write lock while it reads every row of the
// table (a second on a million rows), and every other writer waits that
// long. So the statistics are made on a copy of the log's row ids and
// indexed columns in a temporary database of this connection, read from
// the file without its write lock, and only the finished rows go into the
// file, in a transaction of a few milliseconds.
const char* const kScratch = "scratch";
// An empty name: a private temporary file, deleted when it is detached.
const char* const kAttachScratch = "ATTACH '' AS scratch;";
const char* const kDetachScratch = "DETACH scratch;";
const char* const kCopyIndexedColumns =
    "INSERT INTO scratch.record (id, type, date) SELECT id, type, date FROM main.record;";

// A schema statement of the log table or its indexes, made in the scratch
// database ("CREATE TABLE record" -> "CREATE TABLE scratch.record").
Text inScratch(const char* statement) {
    std::string sql = statement;
    const std::size_t name = sql.find(' ', sql.find(' ') + 1) + 1;
    return Text(sql.insert(name, std::string(kScratch) + ".").c_str());
}

// The log table with its indexes, and the statistics of the copy, in the
// scratch database.
bool analyseCopy(SqliteDB& db) {
    bool ok = true;
    for (const SchemaObject& o : SchemaObjects()) {
        const bool logTable = std::string(o.name) == "record";
        const bool logIndex = o.largeTable && std::string(o.largeTable) == "record";
        if (logTable) ok = ok && db.execute(inScratch(o.statement)) && db.execute(kCopyIndexedColumns);
        if (logIndex) ok = ok && db.execute(inScratch(o.statement));
    }
    return ok && db.execute("ANALYZE scratch.record;");
}

// ANALYZE loads new statistics into its own connection only; another
// connection (the program's) reloads them with its schema, when it sees the
// schema version change. So the copy moves the version on, in the same
// transaction, as any schema change does. Where the file has no statistics
// tables yet, "ANALYZE sqlite_master" makes them (and reads only the
// schema table).
bool storeStatistics(SqliteDB& db) {
    if (!db.execute("BEGIN IMMEDIATE;")) return false;
    const long long version = queryNumber(db, "PRAGMA main.schema_version");
    const bool tables = queryNumber(db, "SELECT count(*) FROM main.sqlite_master "
                                        "WHERE name IN ('sqlite_stat1', 'sqlite_stat4')") == 2;
    const bool ok =
        version >= 0 && (tables || db.execute("ANALYZE main.sqlite_master;")) &&
        db.execute("DELETE FROM main.sqlite_stat1 WHERE tbl = 'record';") &&
        db.execute("INSERT INTO main.sqlite_stat1 SELECT * FROM scratch.sqlite_stat1 WHERE tbl = 'record';") &&
        db.execute("DELETE FROM main.sqlite_stat4 WHERE tbl = 'record';") &&
        db.execute("INSERT INTO main.sqlite_stat4 SELECT * FROM scratch.sqlite_stat4 WHERE tbl = 'record';") &&
        db.execute(Text("PRAGMA main.schema_version = ") + std::to_string(version + 1).c_str() + ";");
    return db.execute(ok ? "COMMIT;" : "ROLLBACK;") && ok;
}

bool analyseLog(SqliteDB& db) {
    if (!db.execute(kAttachScratch)) return false;
    const bool ok = analyseCopy(db) && storeStatistics(db);
    return db.execute(kDetachScratch) && ok;
}

int upkeepThread(std::uintptr_t argument) {
    std::unique_ptr<Text> path(reinterpret_cast<Text*>(argument));
    return KeepLogIndexesCurrent(*path) ? 0 : 1;
}

}  // namespace

bool LogStatisticsStale(SqliteDB& db) {
    const long long rows = queryNumber(db, "SELECT count(*) FROM record");
    const long long analysed = analysedRows(db);
    if (rows < 0) return false;  // no log table: nothing to analyse
    const long long larger = rows > analysed ? rows : analysed;
    if (larger < kLogRowsWorthStatistics) return false;
    if (analysed <= 0) return true;
    const double ratio = static_cast<double>(rows) / static_cast<double>(analysed);
    return ratio > kLogStatisticsDrift || ratio < 1.0 / kLogStatisticsDrift;
}

bool KeepLogIndexesCurrent(const Text& path) {
    SqliteDB db;
    if (!db.open(path)) return false;
    db.setBusyTimeout(kUpkeepBusyTimeoutMs);
    bool ok = CreateDeferredSchema(db);
    if (LogStatisticsStale(db)) ok = analyseLog(db) && ok;
    return db.close() && ok;
}

bool StartLogUpkeep(const Text& path) {
    auto* owned = new Text(path);
    if (startThread(upkeepThread, reinterpret_cast<std::uintptr_t>(owned))) return true;
    delete owned;
    return false;
}

bool OptimizeBeforeClose(SqliteDB& db) { return db.execute("PRAGMA optimize;"); }
