// The start-up's check of database.db on real files: each kind of trouble
// found, nothing in the user's file changed.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "store/database_check.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "tests/fixtures/temp_db.h"

namespace {

constexpr int kWaitMs = 3000;

std::string contentOf(const Text& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const Text& path, const std::string& bytes) {
    std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

TEST(DatabaseCheck, AFileWithTheSchemaIsUsable) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::usable);
    EXPECT_EQ(queryInt(db, "SELECT count(*) FROM sqlite_master WHERE name='qerno_write_test'"), 0);
}

// A zero-byte file is an empty database: it takes the schema as a new one does.
TEST(DatabaseCheck, AZeroByteFileIsUsableAndGainsTheSchema) {
    TempDbFile file;
    writeFile(file.path(), "");
    SqliteDB db;
    ASSERT_TRUE(db.open(file.path()));
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::usable);
    EXPECT_TRUE(CreateMissingSchema(db));
    EXPECT_EQ(queryInt(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('serverlist','record')"), 2);
    EXPECT_EQ(queryText(db, "PRAGMA journal_mode"), "wal");  // as a file the program makes
}

TEST(DatabaseCheck, GarbageIsNotADatabaseAndStaysAsItWas) {
    TempDbFile file;
    const std::string garbage(3000, '\x5a');
    writeFile(file.path(), garbage);
    SqliteDB db;
    ASSERT_TRUE(db.open(file.path()));
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::notDatabase);
    db.close();
    EXPECT_EQ(contentOf(file.path()), garbage);
}

TEST(DatabaseCheck, ALockHeldPastTheTimeoutIsBusyAShortOneIsWaitedOut) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    db.close();
    SqliteDB other;  // another program's connection to the same file
    ASSERT_TRUE(other.open(file.path()));
    ASSERT_TRUE(other.execute("PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE"));
    ASSERT_TRUE(db.open(file.path()));
    EXPECT_EQ(CheckDatabase(db, 200), DatabaseState::busy);

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::usable);
    release.join();
}

// Another program holding an open write transaction (a database browser
// with unsaved edits) keeps out only writes: the host list reads, so the
// program starts. Only a lock that keeps the reads out is busy.
TEST(DatabaseCheck, OnlyALockThatKeepsTheHostListFromBeingReadIsBusy) {
    const struct {
        const char* mode;
        const char* held;
        DatabaseState expected;
        const char* why;
    } cases[] = {
        {"WAL", "BEGIN IMMEDIATE; INSERT INTO serverlist (id) VALUES (2)", DatabaseState::usable,
         "WAL: readers never wait for the writer"},
        {"DELETE", "BEGIN IMMEDIATE; INSERT INTO serverlist (id) VALUES (2)", DatabaseState::usable,
         "rollback journal, a write still in the cache: reads pass"},
        {"DELETE", "BEGIN EXCLUSIVE", DatabaseState::busy, "rollback journal, the file held whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDbFile file;
        SqliteDB db;
        ASSERT_TRUE(openWithSchema(db, file));
        ASSERT_TRUE(db.execute(Text("PRAGMA journal_mode=") + c.mode));
        ASSERT_TRUE(db.execute("INSERT INTO serverlist (id, servername) VALUES (1, 'kept')"));
        db.close();
        SqliteDB other;
        ASSERT_TRUE(other.open(file.path()));
        ASSERT_TRUE(other.execute(c.held));
        ASSERT_TRUE(db.open(file.path()));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(CheckDatabase(db, 200), c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
        if (c.expected == DatabaseState::usable) {
            EXPECT_EQ(queryText(db, "SELECT servername FROM serverlist"), "kept");
        }
        other.execute("ROLLBACK");
        db.close();
    }
}

// Writes refused (a read-only file or folder reports SQLITE_READONLY the same way).
TEST(DatabaseCheck, RefusedWritesAreReadOnly) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    ASSERT_TRUE(db.execute("PRAGMA query_only=1"));
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::readOnly);
}

// Every state's start-up message, exactly as the user reads it; the file
// kept from being read is the only reason to end. (read_only_folder_test
// makes the read-only and the WAL-without-shm states on a real folder.)
TEST(DatabaseCheck, EachStateHasItsStartUpMessage) {
    const struct {
        DatabaseState state;
        const char* text;
        bool ends;
    } cases[] = {
        {DatabaseState::usable, "", false},
        {DatabaseState::readOnly, "数据库为只读，日志和主机的修改将无法保存", false},
        {DatabaseState::busy, "数据库被其他程序占用，请关闭后重试", true},
        {DatabaseState::notDatabase, "数据库文件已损坏：database.db", true},
        {DatabaseState::cannotOpen, "无法打开数据库：database.db，请检查文件夹是否可写", true},
        {DatabaseState::walWithoutShm, "数据库缺少 database.db-shm 文件且文件夹只读，无法打开", true},
    };
    for (const auto& c : cases) {
        const DatabaseNotice notice = DatabaseStateNotice(c.state);
        EXPECT_EQ(Text(notice.text ? notice.text : ""), Text(c.text)) << static_cast<int>(c.state);
        EXPECT_EQ(notice.ends, c.ends) << static_cast<int>(c.state);
    }
}

TEST(DatabaseCheck, NoConnectionCannotOpen) {
    SqliteDB db;
    EXPECT_EQ(CheckDatabase(db, kWaitMs), DatabaseState::cannotOpen);
}

}  // namespace
