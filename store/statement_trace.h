// Statement tracing: the texts of the statements a connection runs, as
// prepared (parameters unexpanded). The program never traces; tests use it
// to see which statements a feature ran (one exact text per statement), and
// it lives here because only the store talks to SQLite.
#pragma once

#include <string>
#include <vector>

class SqliteDB;

// From now on, appends to `out` the text of each statement `db` runs.
// `out` must outlive the tracing; call on the thread that uses `db`, or
// while no other thread does.
void traceStatements(SqliteDB& db, std::vector<std::string>& out);
void stopTracing(SqliteDB& db);
