// Table `outage`: one row per down or high-latency episode of a host, with
// its start and end as date texts (`end` empty while it lasts). Every value
// is bound; each call is one statement of its own (autocommit). Every
// statement on the table is here.
//
// Threads: the user-interface thread for the writes; ReadOutages on any
// thread, with a connection of that thread's own. Writers hold the log lock around
// these calls: no log row is written meanwhile (the log writer's
// transaction, or a task writing its own row on this connection), so no log
// row comes between an INSERT here and the row id read after it, and no
// statement here waits inside SQLite for the log's write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "store/sqlite_db.h"

// What an episode was, as stored in `outage.kind`. A file may hold a kind
// this program does not know (written by a newer one): readers keep its
// number.
enum class OutageKind : int {
    down = 1,         // no answer
    highLatency = 2,  // answers above the host's threshold
};

struct OutageStart {
    std::int32_t hostId = 0;  // list_id
    Text name;                // GBK, as the program holds it
    Text address;
    OutageKind kind = OutageKind::down;
    Text start;               // date text
};

// The new row's id, 0 when it could not be written; `failure` (when given)
// says why.
std::int64_t OpenOutage(SqliteDB& db, const OutageStart& episode, WriteFailure* failure = nullptr);
// Sets the row's end (and worst latency, 0 for a down episode).
bool CloseOutage(SqliteDB& db, std::int64_t rowId, const Text& end, int worst, WriteFailure* failure = nullptr);
// Rows left open by a program that did not end in order (killed, or its
// end could not write) end at the last time it was known to monitor their
// host: the host's newest log row or history period, never before the
// row's start. How many; -1 when the statement failed (a busy file waited
// for as long as the connection's busy timeout). At start-up, before any
// episode of this run opens.
int RepairOpenOutages(SqliteDB& db);

// One stored row as the file holds it: texts UTF-8, dates as date texts,
// `end` empty while the episode lasts.
struct StoredOutage {
    std::string name;
    std::string address;
    OutageKind kind = OutageKind::down;
    std::string start;
    std::string end;
    int worst = 0;
};

// The rows of one host that touch the range: begun before `to` and not
// ended by `from` (date texts of the same form, which compare in time
// order). Appends to `out`; false when the table cannot be read.
bool ReadOutages(SqliteDB& db, std::int32_t hostId, const std::string& from, const std::string& to,
                 std::vector<StoredOutage>& out);
