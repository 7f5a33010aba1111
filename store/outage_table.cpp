#include "store/outage_table.h"

#include "runtime/codepage.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"

namespace {

const char* const kInsert =
    "INSERT INTO outage (list_id, name, ip, kind, start, end, worst) VALUES (?, ?, ?, ?, ?, '', 0)";
const char* const kClose = "UPDATE outage SET end = ?, worst = ? WHERE id = ?";
// An open row ends at the last time its host was known to be monitored:
// its newest log row (found from the newest rows back; the log is in time
// order) or the end of its newest history period of any kind (UTC, turned
// into the local date text the table holds), never before its start.
const char* const kRepairOpen =
    "UPDATE outage SET end = max(start,"
    " coalesce((SELECT date FROM record WHERE record.list_id = outage.list_id ORDER BY id DESC LIMIT 1), ''),"
    " coalesce((SELECT max(datetime(newest, '+' || period || ' seconds', 'localtime')) FROM"
    "  (SELECT period, (SELECT max(start) FROM history"
    "   WHERE history.list_id = outage.list_id AND history.period = kinds.period) AS newest"
    "   FROM (SELECT 60 AS period UNION ALL SELECT 600 UNION ALL SELECT 3600) AS kinds)), ''))"
    " WHERE end = '' OR end IS NULL";
// An open row's end is empty (or NULL in a file another tool touched).
const char* const kSelectOfHost =
    "SELECT name, ip, kind, start, end, worst FROM outage"
    " WHERE list_id = ?1 AND start < ?2 AND (end = '' OR end IS NULL OR end > ?3)";

// The current interface: a failed step gives its own result code (a full
// disk, a busy file) rather than a bare error, and another connection's
// schema change (the log upkeep's statistics) is no failure.
constexpr SqliteStatement::OnSchemaChange kCurrentInterface = SqliteStatement::OnSchemaChange::reprepare;

void bindText(SqliteStatement& stmt, int index, const Text& gbk) { stmt.bindText(index, gbkToUtf8(gbk)); }

// Runs the statement; false with the reason in `failure` (when given).
bool runTold(SqliteStatement& stmt, WriteFailure* failure) {
    const bool ran = stmt.run();
    if (failure) *failure = ran ? WriteFailure::none : stmt.failure();
    return ran;
}

}  // namespace

std::int64_t OpenOutage(SqliteDB& db, const OutageStart& e, WriteFailure* failure) {
    if (failure) *failure = WriteFailure::other;
    SqliteStatement stmt;
    if (!db.isOpen() || !stmt.prepare(db.connection(), kInsert, kCurrentInterface)) return 0;
    stmt.bindInt(1, e.hostId);
    bindText(stmt, 2, e.name);
    bindText(stmt, 3, e.address);
    stmt.bindInt(4, static_cast<int>(e.kind));
    bindText(stmt, 5, e.start);
    if (!runTold(stmt, failure)) return 0;
    return db.lastInsertRowId();
}

bool CloseOutage(SqliteDB& db, std::int64_t rowId, const Text& end, int worst, WriteFailure* failure) {
    if (failure) *failure = WriteFailure::other;
    SqliteStatement stmt;
    if (rowId <= 0 || !db.isOpen() || !stmt.prepare(db.connection(), kClose, kCurrentInterface)) return false;
    bindText(stmt, 1, end);
    stmt.bindInt(2, worst);
    stmt.bindInt64(3, rowId);
    return runTold(stmt, failure) && db.changes() == 1;
}

int RepairOpenOutages(SqliteDB& db) {
    SqliteStatement stmt;
    if (!db.isOpen() || !stmt.prepare(db.connection(), kRepairOpen) || !stmt.run()) return -1;
    return db.changes();
}

bool ReadOutages(SqliteDB& db, std::int32_t hostId, const std::string& from, const std::string& to,
                 std::vector<StoredOutage>& out) {
    SqliteStatement select;
    if (!select.prepare(db, kSelectOfHost)) return false;
    select.bindInt(1, hostId);
    select.bindText(2, to);
    select.bindText(3, from);
    while (select.next()) {
        out.push_back({select.columnText(0), select.columnText(1), static_cast<OutageKind>(select.columnInt(2)),
                       select.columnText(3), select.columnText(4), select.columnInt(5)});
    }
    return select.done();
}
