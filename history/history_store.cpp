#include "history/history_store.h"

#include <algorithm>
#include <string>

#include "store/sqlite_statement.h"

namespace {

const char* const kUpsertRow =
    "INSERT INTO history (list_id, period, start, sent, lost, min, avg, max, p50, p90, jitter)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
    " ON CONFLICT (list_id, period, start) DO UPDATE SET"
    " sent = history.sent + excluded.sent, lost = history.lost + excluded.lost,"
    " min = min(coalesce(history.min, excluded.min), coalesce(excluded.min, history.min)),"
    " max = max(coalesce(history.max, excluded.max), coalesce(excluded.max, history.max)),"
    " avg = CASE WHEN history.avg IS NULL THEN excluded.avg WHEN excluded.avg IS NULL THEN history.avg"
    "  ELSE (history.avg * (history.sent - history.lost) + excluded.avg * (excluded.sent - excluded.lost)"
    "   + (history.sent - history.lost + excluded.sent - excluded.lost) / 2)"
    "   / (history.sent - history.lost + excluded.sent - excluded.lost) END,"
    " p50 = max(coalesce(history.p50, excluded.p50), coalesce(excluded.p50, history.p50)),"
    " p90 = max(coalesce(history.p90, excluded.p90), coalesce(excluded.p90, history.p90)),"
    " jitter = max(coalesce(history.jitter, excluded.jitter), coalesce(excluded.jitter, history.jitter))";
// A period named twice (a clock set back) has its buckets added up in
// code: the insert leaves a row already there for mergeBuckets.
const char* const kInsertBuckets =
    "INSERT INTO history_buckets (list_id, period, start, buckets) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (list_id, period, start) DO NOTHING";
const char* const kSelectBuckets =
    "SELECT buckets FROM history_buckets WHERE list_id = ?1 AND period = ?2 AND start = ?3";
const char* const kUpdateBuckets =
    "UPDATE history_buckets SET buckets = ?4 WHERE list_id = ?1 AND period = ?2 AND start = ?3";
const char* const kDropOpenOfRow = "DELETE FROM history_open WHERE list_id = ?1 AND period = ?2 AND start = ?3";
const char* const kDeleteHostRows = "DELETE FROM history WHERE list_id = ?1";
const char* const kDeleteHostOpen = "DELETE FROM history_open WHERE list_id = ?1";
const char* const kDeleteAllOpen = "DELETE FROM history_open";
const char* const kInsertOpen = "INSERT INTO history_open (list_id, period, start, state) VALUES (?1, ?2, ?3, ?4)";
const char* const kSelectOpen = "SELECT list_id, period, start, state FROM history_open";
const char* const kPruneRows =
    "DELETE FROM history WHERE list_id = ?1 AND period = ?2 AND start IN"
    " (SELECT start FROM history WHERE list_id = ?1 AND period = ?2 AND start < ?3 ORDER BY start LIMIT ?4)";
// Every host with rows, an index seek each: a host the program has not run
// since it started (its auto start off) has rows past their time too.
const char* const kStoredHosts =
    "WITH RECURSIVE ids(id) AS (SELECT min(list_id) FROM history"
    " UNION ALL SELECT (SELECT min(list_id) FROM history WHERE list_id > ids.id) FROM ids"
    " WHERE ids.id IS NOT NULL) SELECT id FROM ids WHERE id IS NOT NULL";
const char* const kSelectRows =
    "SELECT h.start, h.sent, h.lost, h.min, h.avg, h.max, h.p50, h.p90, h.jitter, b.buckets FROM history h"
    " LEFT JOIN history_buckets b ON b.list_id = h.list_id AND b.period = h.period"
    " AND b.start = CAST(strftime('%s', h.start) AS INTEGER)"
    " WHERE h.list_id = ?1 AND h.period = ?2 AND h.start >= ?3 AND h.start < ?4 ORDER BY h.start";
const char* const kSelectRowsWithoutBuckets =
    "SELECT start, sent, lost, min, avg, max, p50, p90, jitter, NULL FROM history"
    " WHERE list_id = ?1 AND period = ?2 AND start >= ?3 AND start < ?4 ORDER BY start";

// Prepared with the current interface: another connection (the program's
// own) may change the schema at any time, and such a statement re-prepares
// itself instead of failing the batch.
bool prepare(SqliteStatement& stmt, SqliteDB& db, const char* sql) {
    return stmt.prepare(db, sql, SqliteStatement::OnSchemaChange::reprepare);
}

void bindKey(SqliteStatement& stmt, const PeriodRow& row, const std::string& start) {
    stmt.bindInt(1, row.hostId);
    stmt.bindInt(2, row.period);
    stmt.bindText(3, start);
}

// The key of a row's buckets: its start in seconds, not as its date text.
void bindBucketsKey(SqliteStatement& stmt, const PeriodRow& row) {
    stmt.bindInt(1, row.hostId);
    stmt.bindInt(2, row.period);
    stmt.bindInt64(3, row.start);
}

// Buckets that account for every answered cycle of their row, or nothing:
// a row merged with one stored without buckets (an earlier version, then a
// clock set back) has more answered cycles than its buckets, and then
// counts with its p50 and p90 as such rows do.
std::string bucketsOfRow(const PeriodFigures& row, const std::string& stored) {
    LatencyHistogram histogram;
    if (!histogram.unpack(stored) || histogram.total() != static_cast<std::uint64_t>(row.sent - row.lost))
        return std::string();
    return stored;
}

}  // namespace

bool HistoryStore::open(const Text& path) {
    // A minute's batch touches one leaf page of every host (rows are kept
    // by host): the cache holds them all from one minute to the next, so a
    // batch reads none of them back from the file.
    // The batch's commit does not wait for the disk (no sync in WAL mode
    // until the checkpoint): a power cut may lose the last minutes of
    // history, never the file's consistency, and the user-interface thread
    // never waits tens of milliseconds for a sync.
    // The write-ahead log is copied back by checkpoint(), not by a commit
    // past 1,000 pages: the writer commits while the user-interface thread
    // may wait for it (history/history_writer.h), and the copy takes long.
    return db_.open(path) && db_.setBusyTimeout(kHistoryBusyTimeoutMs) &&
           db_.execute("PRAGMA cache_size = -" + std::to_string(kHistoryCacheKib)) &&
           db_.execute("PRAGMA synchronous = NORMAL") && db_.execute("PRAGMA wal_autocheckpoint = 0");
}

bool HistoryStore::checkpoint() {
    // PASSIVE: copies what it can without waiting for any reader or writer.
    return db_.execute("PRAGMA wal_checkpoint(PASSIVE)");
}

bool HistoryStore::forgetHost(std::int32_t hostId) {
    SqliteStatement rows, open;
    if (!prepare(rows, db_, kDeleteHostRows) || !prepare(open, db_, kDeleteHostOpen)) return false;
    rows.bindInt(1, hostId);
    open.bindInt(1, hostId);
    return rows.run() && open.run();
}

// The period's buckets are already stored: the new ones add to them.
bool HistoryStore::mergeBuckets(const PeriodRow& row) {
    SqliteStatement select, update;
    if (!prepare(select, db_, kSelectBuckets) || !prepare(update, db_, kUpdateBuckets)) return false;
    bindBucketsKey(select, row);
    if (!select.next()) return false;
    LatencyHistogram stored, added;
    // Unreadable stored bytes are replaced: the row then holds more answered
    // cycles than its buckets, and reads as a row without them.
    if (!stored.unpack(select.columnBlob(0))) stored.clear();
    if (!added.unpack(row.figures.histogram)) return true;
    stored.merge(added);
    bindBucketsKey(update, row);
    update.bindBlob(4, stored.pack());
    return update.run();
}

// The period's buckets: a new row, or added to the ones already stored.
bool HistoryStore::writeBuckets(SqliteStatement& insert, const PeriodRow& row) {
    if (row.figures.histogram.empty()) return true;  // nothing answered
    bindBucketsKey(insert, row);
    insert.bindBlob(4, row.figures.histogram);
    if (!insert.run()) return false;
    return db_.changes() > 0 || mergeBuckets(row);
}

bool HistoryStore::writeRows(const std::vector<PeriodRow>& rows) {
    if (rows.empty()) return true;
    SqliteStatement upsert, buckets, dropOpen;
    if (!prepare(upsert, db_, kUpsertRow) || !prepare(buckets, db_, kInsertBuckets) ||
        !prepare(dropOpen, db_, kDropOpenOfRow))
        return false;
    for (const PeriodRow& row : rows) {
        const std::string start = utcText(row.start);
        bindKey(upsert, row, start);
        upsert.bindInt64(4, row.figures.sent);
        upsert.bindInt64(5, row.figures.lost);
        upsert.bindOptional(6, row.figures.min);
        upsert.bindOptional(7, row.figures.avg);
        upsert.bindOptional(8, row.figures.max);
        upsert.bindOptional(9, row.figures.p50);
        upsert.bindOptional(10, row.figures.p90);
        upsert.bindOptional(11, row.figures.jitter);
        // The kept state of a period now written would be written again
        // after a crash and a restart.
        bindKey(dropOpen, row, start);
        if (!upsert.run() || !writeBuckets(buckets, row) || !dropOpen.run()) return false;
    }
    return true;
}

bool HistoryStore::saveOpenStates(const std::vector<OpenPeriodState>& states) {
    SqliteStatement clear, insert;
    if (!prepare(clear, db_, kDeleteAllOpen) || !clear.run() || !prepare(insert, db_, kInsertOpen)) return false;
    for (const OpenPeriodState& state : states) {
        insert.bindInt(1, state.hostId);
        insert.bindInt(2, state.period);
        insert.bindText(3, utcText(state.start));
        insert.bindBlob(4, state.state);
        if (!insert.run()) return false;
    }
    return true;
}

std::vector<std::int32_t> HistoryStore::nextPruneHosts(const std::vector<std::int32_t>& hosts) {
    if (pruneCursor_ >= pruneTurn_.size()) {
        pruneTurn_ = hosts;
        SqliteStatement stored;
        if (!prepare(stored, db_, kStoredHosts)) return {};
        while (stored.next()) pruneTurn_.push_back(stored.columnInt(0));
        std::sort(pruneTurn_.begin(), pruneTurn_.end());
        pruneTurn_.erase(std::unique(pruneTurn_.begin(), pruneTurn_.end()), pruneTurn_.end());
        pruneCursor_ = 0;
    }
    const std::size_t n = std::min(kPruneHostsPerBatch, pruneTurn_.size() - pruneCursor_);
    const auto from = pruneTurn_.begin() + static_cast<std::ptrdiff_t>(pruneCursor_);
    pruneCursor_ += n;
    return {from, from + static_cast<std::ptrdiff_t>(n)};
}

int HistoryStore::pruneRows(std::int32_t hostId, std::size_t kind, UtcSeconds now, int limit) {
    SqliteStatement prune;
    if (kind >= kPeriodKinds || !prepare(prune, db_, kPruneRows)) return -1;
    prune.bindInt(1, hostId);
    prune.bindInt(2, kPeriods[kind]);
    prune.bindText(3, utcText(now - kRetentionSeconds[kind]));
    prune.bindInt(4, limit);
    return prune.run() ? db_.changes() : -1;
}

std::vector<OpenPeriodState> HistoryStore::loadOpen() {
    std::vector<OpenPeriodState> states;
    SqliteStatement select;
    if (!prepare(select, db_, kSelectOpen)) return states;
    while (select.next()) {
        const std::optional<UtcSeconds> start = utcFromText(select.columnText(2));
        if (!start) continue;
        states.push_back({select.columnInt(0), select.columnInt(1), *start, select.columnBlob(3)});
    }
    return states;
}

std::vector<StoredPeriod> HistoryStore::rows(std::int32_t hostId, int period, UtcSeconds from, UtcSeconds to) {
    std::vector<StoredPeriod> out;
    SqliteStatement select;
    // A file no program of this version has opened for writing (a tool on
    // an older file) has no bucket table: its rows are read without.
    if (!prepare(select, db_, kSelectRows) && !prepare(select, db_, kSelectRowsWithoutBuckets)) return out;
    select.bindInt(1, hostId);
    select.bindInt(2, period);
    select.bindText(3, utcText(from));
    select.bindText(4, utcText(to));
    while (select.next()) {
        const std::optional<UtcSeconds> start = utcFromText(select.columnText(0));
        if (!start) continue;
        StoredPeriod row;
        row.start = *start;
        row.figures.sent = select.columnInt64(1);
        row.figures.lost = select.columnInt64(2);
        row.figures.min = select.columnOptional(3);
        row.figures.avg = select.columnOptional(4);
        row.figures.max = select.columnOptional(5);
        row.figures.p50 = select.columnOptional(6);
        row.figures.p90 = select.columnOptional(7);
        row.figures.jitter = select.columnOptional(8);
        if (!select.isNull(9)) row.figures.histogram = bucketsOfRow(row.figures, select.columnBlob(9));
        out.push_back(row);
    }
    return out;
}
