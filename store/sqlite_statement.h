// SqliteStatement: owns one prepared statement (finalized on destruction),
// with typed binds and columns, so that no layer above the store speaks
// SQLite's C interface. Every result code it meets (prepare, bind, step)
// goes through one funnel, check(): the last one is kept, and result() and
// busy() tell the caller what a false meant.
//
// Texts are UTF-8 on both sides; converting from and to the program's code
// page is the caller's (or the specified classes') business.
//
// Threads: one thread at a time per statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/sqlite_db.h"

struct sqlite3_stmt;

class SqliteStatement {
public:
    // What the statement does when the schema changed since it was prepared
    // (another connection made a table or an index meanwhile).
    enum class OnSchemaChange {
        fail,       // the legacy interface (sqlite3_prepare): the step fails
        reprepare,  // the current one: it prepares itself again and goes on
    };

    SqliteStatement() = default;
    ~SqliteStatement() { finalize(); }
    SqliteStatement(SqliteStatement&& other) noexcept : stmt_(other.take()), rc_(other.rc_) {}
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares the first statement of the UTF-8 text; false on any error
    // (and for a text holding no statement at all, or no connection).
    bool prepare(sqlite3* db, const std::string& utf8, OnSchemaChange schema = OnSchemaChange::fail);
    bool prepare(SqliteDB& db, const std::string& utf8, OnSchemaChange schema = OnSchemaChange::fail);

    int step();   // the SQLite result code; SQLITE_MISUSE when empty
    bool next();  // steps; true when a row became current
    // Steps a statement that gives no rows to its end, then resets it and
    // clears its bindings for the next use; true when it ran to its end.
    bool run();
    void reset();
    void clearBindings();
    void finalize();

    // Parameters are 1-based. False when SQLite refused the value (no such
    // parameter, no statement).
    bool bindInt(int index, int value);
    bool bindInt64(int index, std::int64_t value);
    bool bindDouble(int index, double value);
    bool bindText(int index, std::string_view utf8);   // copied
    bool bindBlob(int index, std::string_view bytes);  // copied
    bool bindNull(int index);
    bool bindOptional(int index, const std::optional<int>& value);  // NULL when empty

    // Columns of the current row, 0-based. SQL NULL reads as 0, the empty
    // text or no bytes; columnOptional tells NULL apart.
    int columnCount() const;
    bool isNull(int column) const;
    int columnInt(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    // The same text without a copy: valid until the next step, reset or
    // finalize.
    std::string_view columnTextView(int column) const;
    std::string columnBlob(int column) const;
    std::optional<int> columnOptional(int column) const;

    // The last result code met; SQLITE_OK before any.
    int result() const { return rc_; }
    // The last step gave SQLITE_DONE: the statement ran to its end.
    bool done() const;
    // The last call failed only because another connection held the file's
    // lock (worth another try).
    bool busy() const;
    // The last call's failure, busy and full disk told apart.
    WriteFailure failure() const;

    sqlite3_stmt* get() const { return stmt_; }
    bool valid() const { return stmt_ != nullptr; }
    sqlite3_stmt* take() {
        sqlite3_stmt* s = stmt_;
        stmt_ = nullptr;
        return s;
    }

private:
    // The one place a result code is judged: keeps it and says whether it
    // is a success (SQLITE_OK, SQLITE_ROW or SQLITE_DONE).
    bool check(int rc);

    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = 0;
};

// The first column of the first row the UTF-8 statement gives, as a number
// (a count, a pragma's value); nothing when it cannot be prepared or gives
// no row.
std::optional<std::int64_t> QueryNumber(sqlite3* db, const std::string& utf8);
// The same as text (NULL: the empty text).
std::optional<std::string> QueryText(sqlite3* db, const std::string& utf8);
