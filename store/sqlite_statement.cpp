#include "store/sqlite_statement.h"

#include <sqlite3.h>

#include "store/sqlite_db.h"

namespace {

// Extended result codes keep the primary one in the low byte.
constexpr int kPrimaryCodeMask = 0xFF;

}  // namespace

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        finalize();
        stmt_ = other.take();
        rc_ = other.rc_;
    }
    return *this;
}

bool SqliteStatement::check(int rc) {
    rc_ = rc;
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SqliteStatement::prepare(sqlite3* db, const std::string& utf8, OnSchemaChange schema) {
    finalize();
    if (!db) return check(SQLITE_MISUSE);
    sqlite3_stmt* stmt = nullptr;
    const int length = static_cast<int>(utf8.size()) + 1;
    const int rc = schema == OnSchemaChange::reprepare
                       ? sqlite3_prepare_v2(db, utf8.c_str(), length, &stmt, nullptr)
                       : sqlite3_prepare(db, utf8.c_str(), length, &stmt, nullptr);
    if (!check(rc)) {
        sqlite3_finalize(stmt);
        return false;
    }
    stmt_ = stmt;
    return stmt_ != nullptr;
}

bool SqliteStatement::prepare(SqliteDB& db, const std::string& utf8, OnSchemaChange schema) {
    return prepare(db.connection(), utf8, schema);
}

int SqliteStatement::step() {
    check(stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE);
    return rc_;
}

bool SqliteStatement::next() { return step() == SQLITE_ROW; }

bool SqliteStatement::run() {
    const bool ranToEnd = step() == SQLITE_DONE;
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    return ranToEnd;
}

void SqliteStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

void SqliteStatement::clearBindings() {
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

bool SqliteStatement::bindInt(int index, int value) { return check(sqlite3_bind_int(stmt_, index, value)); }

bool SqliteStatement::bindInt64(int index, std::int64_t value) {
    return check(sqlite3_bind_int64(stmt_, index, value));
}

bool SqliteStatement::bindDouble(int index, double value) {
    return check(sqlite3_bind_double(stmt_, index, value));
}

bool SqliteStatement::bindText(int index, std::string_view utf8) {
    return check(sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::bindBlob(int index, std::string_view bytes) {
    return check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::bindNull(int index) { return check(sqlite3_bind_null(stmt_, index)); }

bool SqliteStatement::bindOptional(int index, const std::optional<int>& value) {
    return value ? bindInt(index, *value) : bindNull(index);
}

int SqliteStatement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int SqliteStatement::columnInt(int column) const { return sqlite3_column_int(stmt_, column); }

std::int64_t SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::columnText(int column) const { return std::string(columnTextView(column)); }

std::string_view SqliteStatement::columnTextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string_view();
}

std::string SqliteStatement::columnBlob(int column) const {
    const void* blob = sqlite3_column_blob(stmt_, column);
    return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

std::optional<int> SqliteStatement::columnOptional(int column) const {
    if (isNull(column)) return std::nullopt;
    return columnInt(column);
}

bool SqliteStatement::done() const { return rc_ == SQLITE_DONE; }

bool SqliteStatement::busy() const { return (rc_ & kPrimaryCodeMask) == SQLITE_BUSY; }

WriteFailure SqliteStatement::failure() const { return WriteFailureOf(rc_); }

std::optional<std::int64_t> QueryNumber(sqlite3* db, const std::string& utf8) {
    SqliteStatement stmt;
    if (!stmt.prepare(db, utf8) || !stmt.next()) return std::nullopt;
    return stmt.columnInt64(0);
}

std::optional<std::string> QueryText(sqlite3* db, const std::string& utf8) {
    SqliteStatement stmt;
    if (!stmt.prepare(db, utf8) || !stmt.next()) return std::nullopt;
    return stmt.columnText(0);
}
