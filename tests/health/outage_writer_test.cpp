// The outage writer on a real database file: rows wait out another
// connection's write lock (whether it began before the episode or during
// it) and land with the episode's own start and end; many episodes land in
// their order; the end writes what waits; a row SQLite refuses for good
// takes its close with it.
#include "health/outage_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "store/sqlite_db.h"
#include "tests/fixtures/file_connection.h"
#include "tests/fixtures/temp_db.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr auto kHeldFor = std::chrono::milliseconds(1500);

OutageStart episode(std::int32_t host, OutageKind kind, const char* start) {
    return {host, "办公网关", "198.18.1.1", kind, start};
}

class OutageWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(openWithSchema(shared, file)); }
    std::string rows() {
        return queryText(shared, "select group_concat(list_id || ' ' || kind || ' ' || start || ' - ' || end ||"
                                 " ' ' || worst, '; ') from (select * from outage order by id)");
    }

    TempDbFile file;
    SqliteDB shared;
};

// Another program holds the write lock for a while: when it took it
// before the episode began, and when it took it after the row was written.
TEST_F(OutageWriterTest, AHeldFileDelaysTheRowsButLosesNothing) {
    for (bool lockedBeforeOpening : {true, false}) {
        SCOPED_TRACE(lockedBeforeOpening ? "held before the episode" : "held after its row was written");
        shared.execute("delete from outage");
        OutageWriter writer;
        ASSERT_TRUE(writer.start(file.path()));
        FileConnection other(file.path());
        if (lockedBeforeOpening) {
            ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        }
        writer.opened(episode(7, OutageKind::down, "2026-12-13 09:00:00"));
        if (!lockedBeforeOpening) {
            ASSERT_TRUE(writer.waitWritten(kWaitMs));
            ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        }
        writer.closed(7, OutageKind::down, "2026-12-13 09:00:12", 0);
        std::this_thread::sleep_for(kHeldFor);
        EXPECT_EQ(writer.counts().waiting, lockedBeforeOpening ? 2u : 1u) << "kept while the file is held";
        ASSERT_TRUE(other.exec("COMMIT"));
        ASSERT_TRUE(writer.waitWritten(kWaitMs));
        EXPECT_EQ(rows(), "7 1 2026-12-13 09:00:00 - 2026-12-13 09:00:12 0");
        EXPECT_EQ(writer.counts().failed, 0u);
    }
}

TEST_F(OutageWriterTest, EpisodesLandInTheirOrderEachClosingItsOwnRow) {
    OutageWriter writer;
    ASSERT_TRUE(writer.start(file.path()));
    writer.opened(episode(1, OutageKind::highLatency, "2026-12-13 09:00:00"));
    writer.closed(1, OutageKind::highLatency, "2026-12-13 09:00:05", 480);
    writer.opened(episode(1, OutageKind::down, "2026-12-13 09:00:05"));
    writer.opened(episode(2, OutageKind::down, "2026-12-13 09:00:06"));
    writer.closed(1, OutageKind::down, "2026-12-13 09:00:30", 0);
    writer.opened(episode(1, OutageKind::down, "2026-12-13 09:01:00"));
    writer.closed(3, OutageKind::down, "2026-12-13 09:01:00", 0);  // never opened: nothing
    ASSERT_TRUE(writer.waitWritten(kWaitMs));
    EXPECT_EQ(rows(),
              "1 2 2026-12-13 09:00:00 - 2026-12-13 09:00:05 480; "
              "1 1 2026-12-13 09:00:05 - 2026-12-13 09:00:30 0; "
              "2 1 2026-12-13 09:00:06 -  0; "
              "1 1 2026-12-13 09:01:00 -  0");
}

// The program's end while another program holds the file: the end waits
// for it (bounded) and writes the rows before the database closes.
TEST_F(OutageWriterTest, TheEndWritesWhatWaits) {
    OutageWriter writer;
    ASSERT_TRUE(writer.start(file.path()));
    FileConnection other(file.path());
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    writer.opened(episode(4, OutageKind::down, "2026-12-13 09:00:00"));
    writer.closed(4, OutageKind::down, "2026-12-13 09:00:40", 0);
    std::thread release([&other] {
        std::this_thread::sleep_for(kHeldFor);
        other.exec("COMMIT");
    });
    EXPECT_TRUE(writer.finish(kWaitMs));
    release.join();
    EXPECT_EQ(rows(), "4 1 2026-12-13 09:00:00 - 2026-12-13 09:00:40 0");
}

// A file that refuses the INSERT for good (here: no outage table) costs
// that episode alone; its close is not tried against another row.
TEST_F(OutageWriterTest, ARowRefusedForGoodTakesItsCloseWithIt) {
    OutageWriter writer;
    ASSERT_TRUE(shared.execute("alter table outage rename to outage_kept"));
    ASSERT_TRUE(writer.start(file.path()));
    writer.opened(episode(5, OutageKind::down, "2026-12-13 09:00:00"));
    ASSERT_TRUE(writer.waitWritten(kWaitMs));
    ASSERT_TRUE(shared.execute("alter table outage_kept rename to outage"));
    writer.closed(5, OutageKind::down, "2026-12-13 09:00:10", 0);
    writer.opened(episode(6, OutageKind::down, "2026-12-13 09:00:20"));
    ASSERT_TRUE(writer.waitWritten(kWaitMs));
    EXPECT_EQ(rows(), "6 1 2026-12-13 09:00:20 -  0");
    EXPECT_EQ(writer.counts().failed, 2u);
    EXPECT_EQ(writer.counts().written, 1u);
}

}  // namespace
