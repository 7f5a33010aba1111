#include "store/settings_table.h"

#include <utility>

#include "runtime/codepage.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"

namespace {

const char* const kSelect = "SELECT key, value FROM settings";
const char* const kUpsert = "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)";
const char* const kDelete = "DELETE FROM settings WHERE key = ?";

}  // namespace

bool ReadSettings(SqliteDB& db, std::map<std::string, Text>& out) {
    SqliteStatement stmt;
    if (!db.isOpen() || !stmt.prepare(db.connection(), kSelect)) return false;
    std::map<std::string, Text> rows;
    while (stmt.next()) rows[stmt.columnText(0)] = utf8ToGbk(stmt.columnText(1));
    if (!stmt.done()) return false;
    out = std::move(rows);
    return true;
}

bool WriteSetting(SqliteDB& db, const std::string& key, const Text& value) {
    SqliteStatement stmt;
    if (!db.isOpen() || !stmt.prepare(db.connection(), kUpsert)) return false;
    stmt.bindText(1, key);
    stmt.bindText(2, gbkToUtf8(value));
    return stmt.run();
}

bool DeleteSetting(SqliteDB& db, const std::string& key) {
    SqliteStatement stmt;
    if (!db.isOpen() || !stmt.prepare(db.connection(), kDelete)) return false;
    stmt.bindText(1, key);
    return stmt.run();
}
