#include "store/sqlite_transaction.h"

#include "store/statements.h"

namespace {

const char* const kBeginImmediate = "BEGIN IMMEDIATE";
const char* const kCommit = "COMMIT";
const char* const kRollback = "ROLLBACK";

}  // namespace

SqliteTransaction::SqliteTransaction(SqliteDB& db, Lock lock) : db_(db), lock_(lock) {
    open_ = db_.execute(lock_ == Lock::immediate ? Text(kBeginImmediate) : BeginTransactionSql(), failure_);
}

bool SqliteTransaction::commit() {
    if (!open_) return false;
    const bool committed = db_.execute(lock_ == Lock::immediate ? Text(kCommit) : CommitTransactionSql(), failure_);
    if (committed) open_ = false;
    return committed;
}

void SqliteTransaction::rollback() {
    if (!open_) return;
    db_.execute(kRollback);
    open_ = false;
}
