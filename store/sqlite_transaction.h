// SqliteTransaction: one transaction on a SqliteDB's connection, begun by
// the constructor and rolled back by the destructor unless commit()
// succeeded, so that no path out of a block leaves it open (an open
// transaction on a shared connection would swallow every later statement
// of every thread into it).
//
// Threads: the thread that made it, for its whole life; the connection
// itself may be shared (SqliteDB serialises the statements).
#pragma once

#include "store/sqlite_db.h"

class SqliteTransaction {
public:
    enum class Lock {
        // "BEGIN TRANSACTION " / "COMMIT TRANSACTION " (SqliteDB's own):
        // locks are taken as the statements inside need them.
        deferred,
        // "BEGIN IMMEDIATE" / "COMMIT": the write lock at once, or busy at
        // once, so it never fails half way for a lock after having read.
        immediate,
    };

    explicit SqliteTransaction(SqliteDB& db, Lock lock = Lock::deferred);
    ~SqliteTransaction() { rollback(); }
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // True while it is open: begun, and neither committed nor rolled back.
    bool begun() const { return open_; }
    // The begin or the commit failed only because another connection held
    // the file's lock (worth another try).
    bool busy() const { return failure_ == WriteFailure::busy; }
    // Why the begin or the commit failed (none: neither did).
    WriteFailure failure() const { return failure_; }
    // True when committed. False: still open (a busy file), to be rolled
    // back by the destructor or by rollback(); false too when never begun.
    bool commit();
    // Ends it at once without its changes; nothing when not open.
    void rollback();

private:
    SqliteDB& db_;
    Lock lock_;
    bool open_ = false;
    WriteFailure failure_ = WriteFailure::none;
};
