#include "store/statement_trace.h"

#include <sqlite3.h>

#include "store/sqlite_db.h"

void traceStatements(SqliteDB& db, std::vector<std::string>& out) {
    sqlite3_trace_v2(
        db.connection(), SQLITE_TRACE_STMT,
        [](unsigned, void* texts, void* stmt, void*) {
            static_cast<std::vector<std::string>*>(texts)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
            return 0;
        },
        &out);
}

void stopTracing(SqliteDB& db) { sqlite3_trace_v2(db.connection(), 0, nullptr, nullptr); }
