// The alerts' tables on a real file: outage episodes opened and closed with
// bound values (names that would break a quoted statement included), rows
// left open closed at the next start at their host's last monitored time,
// and settings written and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>

#include "runtime/codepage.h"
#include "store/outage_table.h"
#include "store/schema.h"
#include "store/settings_table.h"
#include "store/sqlite_db.h"
#include "tests/fixtures/temp_db.h"

namespace {

constexpr int kRepairTestBusyWaitMs = 5000;

TEST(OutageTable, AnEpisodeIsOneInsertThenOneUpdate) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    std::vector<std::string> trace;
    traceStatements(db, trace);
    const std::int64_t id = OpenOutage(db, {7, "办公'网关", "198.18.1.1", OutageKind::down, "2024-05-01 10:00:00"});
    ASSERT_GT(id, 0);
    ASSERT_TRUE(CloseOutage(db, id, "2024-05-01 10:00:37", 0));
    ASSERT_EQ(trace.size(), 2u) << "one statement each";
    EXPECT_EQ(trace[0].find("198.18"), std::string::npos) << "values bound, not spliced: " << trace[0];
    EXPECT_EQ(trace[1].find("10:00:37"), std::string::npos) << trace[1];
    // The file holds UTF-8.
    EXPECT_EQ(queryText(db, "select list_id||'|'||name||'|'||ip||'|'||kind||'|'||start||'|'||end||'|' from outage"),
              gbkToUtf8("7|办公'网关|198.18.1.1|1|2024-05-01 10:00:00|2024-05-01 10:00:37|"));
    EXPECT_FALSE(CloseOutage(db, id + 1, "2024-05-01 10:00:37", 0)) << "no such row";

    const std::int64_t high = OpenOutage(db, {7, "办公网关", "198.18.1.1", OutageKind::highLatency, "2024-05-01 11:00:00"});
    ASSERT_TRUE(CloseOutage(db, high, "2024-05-01 11:05:00", 480));
    EXPECT_EQ(queryInt(db, "select worst from outage where kind = 2"), 480);
}

// A killed run's open rows end where that run last monitored the host:
// its newest log row or history period, whichever is later, in local time.
TEST(OutageTable, RowsLeftOpenEndAtTheHostsLastMonitoredTime) {
    // UTC+8: history's UTC must be turned into local time.
#ifdef _WIN32
    _putenv_s("TZ", "CST-8");
    _tzset();
#else
    setenv("TZ", "CST-8", 1);
    tzset();
#endif
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    const std::int64_t closed = OpenOutage(db, {1, "a", "198.18.1.1", OutageKind::down, "2024-05-01 10:00:00"});
    CloseOutage(db, closed, "2024-05-01 10:01:00", 0);
    struct Case {
        std::int32_t host;
        const char* start;
        const char* lastLog;        // local; nullptr: none
        const char* lastMinuteUtc;  // newest minute row's start; nullptr: none
        const char* lastHourUtc;
        const char* end;
    } cases[] = {
        {2, "2024-05-01 10:02:00", "2024-05-01 10:09:59", "2024-05-01 02:08:00", nullptr, "2024-05-01 10:09:59"},
        {3, "2024-05-01 10:02:00", "2024-05-01 10:05:00", "2024-05-01 02:08:00", nullptr, "2024-05-01 10:09:00"},
        {4, "2024-05-01 10:02:00", nullptr, "2024-04-29 02:00:00", "2024-05-01 01:00:00", "2024-05-01 10:02:00"},
        {5, "2024-05-01 10:02:00", nullptr, nullptr, "2024-05-01 02:00:00", "2024-05-01 11:00:00"},
        {6, "2024-05-01 10:02:00", nullptr, nullptr, nullptr, "2024-05-01 10:02:00"},
    };
    for (const Case& c : cases) {
        OpenOutage(db, {c.host, "h", "198.18.1.9", OutageKind::down, c.start});
        if (c.lastLog)
            db.execute(Text(("insert into record (name, ip, list_id, time, color, date, type) values ('h', 'x', " +
                             std::to_string(c.host) + ", 1000, 255, '" + c.lastLog + "', 4)").c_str()));
        for (auto [period, start] : {std::pair{60, c.lastMinuteUtc}, std::pair{3600, c.lastHourUtc}})
            if (start)
                db.execute(Text(("insert into history (list_id, period, start, sent, lost) values (" +
                                 std::to_string(c.host) + ", " + std::to_string(period) + ", '" + start + "', 1, 0)")
                                    .c_str()));
    }
    // A later row of another host is no evidence for these.
    db.execute("insert into record (name, ip, list_id, time, color, date, type) values ('h', 'x', 99, 0, 0,"
               " '2024-05-02 00:00:00', 4)");
    EXPECT_EQ(RepairOpenOutages(db), 5);
    for (const Case& c : cases)
        EXPECT_EQ(queryText(db, "select end from outage where list_id = " + std::to_string(c.host)), c.end)
            << "host " << c.host;
    EXPECT_EQ(queryText(db, "select end from outage where id = " + std::to_string(closed)), "2024-05-01 10:01:00");
    EXPECT_EQ(RepairOpenOutages(db), 0);
}

// The repair is part of starting: it waits for another connection's write
// lock (the log upkeep's ANALYZE, another program) as the first read does.
TEST(OutageTable, TheRepairWaitsForTheFile) {
    TempDbFile file;
    SqliteDB db, other;
    ASSERT_TRUE(openWithSchema(db, file));
    OpenOutage(db, {2, "b", "198.18.1.2", OutageKind::down, "2024-05-01 10:02:00"});
    ASSERT_TRUE(other.open(file.path()));
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.execute("COMMIT");
    });
    db.setBusyTimeout(kRepairTestBusyWaitMs);
    EXPECT_EQ(RepairOpenOutages(db), 1);
    release.join();
}

TEST(SettingsTable, WrittenValuesReadBackAndReplace) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    std::map<std::string, Text> values{{"stale", "x"}};
    ASSERT_TRUE(ReadSettings(db, values));
    EXPECT_TRUE(values.empty());
    ASSERT_TRUE(WriteSetting(db, "alert.down_after", "5"));
    ASSERT_TRUE(WriteSetting(db, "alert.down_after", "7"));
    ASSERT_TRUE(WriteSetting(db, "mute.3", "1"));
    ASSERT_TRUE(WriteSetting(db, "note", "中文'值"));
    ASSERT_TRUE(DeleteSetting(db, "mute.3"));
    ASSERT_TRUE(ReadSettings(db, values));
    EXPECT_EQ(values, (std::map<std::string, Text>{{"alert.down_after", "7"}, {"note", "中文'值"}}));
}

TEST(SettingsTable, AnEarlierFileGainsTheTables) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(db.open(file.path(), true));
    for (const SchemaObject& o : SchemaObjects()) {
        const std::string name = o.name;
        if (name == "serverlist" || name == "record") {
            ASSERT_TRUE(db.execute(o.statement));
        }
    }
    std::map<std::string, Text> values;
    EXPECT_FALSE(ReadSettings(db, values));
    EXPECT_EQ(OpenOutage(db, {1, "a", "198.18.1.1", OutageKind::down, "2024-05-01 10:00:00"}), 0);
    ASSERT_TRUE(CreateMissingSchema(db));
    EXPECT_TRUE(ReadSettings(db, values));
    EXPECT_GT(OpenOutage(db, {1, "a", "198.18.1.1", OutageKind::down, "2024-05-01 10:00:00"}), 0);
}

}  // namespace
