// The store's one statement type and one transaction guard, on real files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"
#include "tests/fixtures/temp_db.h"

namespace {

class StatementTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(file.path(), true));
        ASSERT_TRUE(db.execute("create table t (i integer, b blob, s text)"));
    }
    long long rows() { return queryInt(db, "select count(*) from t"); }

    TempDbFile file;
    SqliteDB db;
};

// Every kind of value goes in by its bind and comes back by its column;
// NULL reads as zero values, and columnOptional tells it apart.
TEST_F(StatementTest, TypedValuesRoundTrip) {
    SqliteStatement insert;
    ASSERT_TRUE(insert.prepare(db, "insert into t values (?1, ?2, ?3)"));
    const std::string bytes("a\0b", 3);
    EXPECT_TRUE(insert.bindInt64(1, 5000000000LL));
    EXPECT_TRUE(insert.bindBlob(2, bytes));
    EXPECT_TRUE(insert.bindText(3, u8"网关"));
    EXPECT_TRUE(insert.run());
    EXPECT_TRUE(insert.bindOptional(1, std::nullopt));  // run() cleared the rest: NULL
    EXPECT_TRUE(insert.run());

    SqliteStatement select;
    ASSERT_TRUE(select.prepare(db, "select i, b, s from t order by rowid"));
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.columnInt64(0), 5000000000LL);
    EXPECT_EQ(select.columnBlob(1), bytes);
    EXPECT_EQ(select.columnText(2), u8"网关");
    EXPECT_FALSE(select.isNull(0));
    ASSERT_TRUE(select.next());
    EXPECT_TRUE(select.isNull(0));
    EXPECT_EQ(select.columnOptional(0), std::nullopt);
    EXPECT_EQ(select.columnInt(0), 0);
    EXPECT_EQ(select.columnText(2), "");
    EXPECT_EQ(select.columnBlob(1), "");
    EXPECT_FALSE(select.next());
    EXPECT_TRUE(select.done());
}

// The funnel keeps what went wrong: a refused bind, a failed prepare, a
// step that is not the end.
TEST_F(StatementTest, FailuresAreFalseWithTheirCodeKept) {
    SqliteStatement stmt;
    EXPECT_FALSE(stmt.prepare(db, "select nothing from nowhere"));
    EXPECT_NE(stmt.result(), 0);
    EXPECT_FALSE(stmt.valid());
    EXPECT_FALSE(stmt.next());  // an empty statement steps to nothing
    EXPECT_FALSE(stmt.done());

    ASSERT_TRUE(stmt.prepare(db, "insert into t (i) values (?1)"));
    EXPECT_EQ(stmt.result(), 0);
    EXPECT_FALSE(stmt.bindInt(2, 1));  // no such parameter
    EXPECT_NE(stmt.result(), 0);
    EXPECT_FALSE(stmt.busy());

    SqliteDB closed;
    EXPECT_FALSE(stmt.prepare(closed, "select 1"));
}

TEST_F(StatementTest, TransactionRollsBackUnlessCommitted) {
    {
        SqliteTransaction abandoned(db);
        ASSERT_TRUE(abandoned.begun());
        ASSERT_TRUE(db.execute("insert into t (i) values (1)"));
    }
    EXPECT_EQ(rows(), 0);
    {
        SqliteTransaction kept(db, SqliteTransaction::Lock::immediate);
        ASSERT_TRUE(kept.begun());
        ASSERT_TRUE(db.execute("insert into t (i) values (2)"));
        EXPECT_TRUE(kept.commit());
        EXPECT_FALSE(kept.begun());
        EXPECT_FALSE(kept.commit());  // once
    }
    EXPECT_EQ(rows(), 1);
    // No nesting: the inner one never began, and its end leaves the outer
    // one open.
    SqliteTransaction outer(db);
    {
        SqliteTransaction inner(db);
        EXPECT_FALSE(inner.begun());
        EXPECT_FALSE(inner.busy());
    }
    ASSERT_TRUE(db.execute("insert into t (i) values (3)"));
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(rows(), 2);
}

// Another connection's write lock: an immediate transaction is busy at
// once, and says so (worth another try); after the lock goes it begins.
TEST_F(StatementTest, ImmediateTransactionIsBusyWhileAnotherWrites) {
    SqliteDB other;
    ASSERT_TRUE(other.open(file.path()));
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    {
        SqliteTransaction held(db, SqliteTransaction::Lock::immediate);
        EXPECT_FALSE(held.begun());
        EXPECT_TRUE(held.busy());
        EXPECT_FALSE(held.commit());
    }
    ASSERT_TRUE(other.execute("COMMIT"));
    SqliteTransaction freed(db, SqliteTransaction::Lock::immediate);
    EXPECT_TRUE(freed.begun());
    EXPECT_FALSE(freed.busy());
}

}  // namespace
