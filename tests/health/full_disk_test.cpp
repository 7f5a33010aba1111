// The writers on a real full disk (a small tmpfs of the test's own): log
// rows and outage rows that meet it are kept, the writers say the disk is
// full, and once space is back every kept row is written in its order and
// the outage row that was open is closed; past its bound the log writer
// drops its oldest rows and counts them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "health/disk_full_watch.h"
#include "health/outage_writer.h"
#include "monitor/log_writer.h"
#include "store/schema.h"
#include "store/sqlite_db.h"
#include "store/statements.h"
#include "tests/fixtures/small_disk.h"
#include "tests/fixtures/temp_db.h"

namespace {

constexpr std::size_t kDiskBytes = 2 * 1024 * 1024;
constexpr int kWaitMs = 30000;
constexpr int kPollMs = 50;

Text logRow(int host, int time) {
    return LogInsertSql("主机", "198.18.1.2", host, time, 255, "2026-12-13 09:00:00", 4);
}

// Polls `done` until it holds or kWaitMs passed.
template <typename F>
bool eventually(F done) {
    for (int waited = 0; waited < kWaitMs; waited += kPollMs) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return done();
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: run under `unshare -rm` (ctest does)";
        path = Text((disk.path() + "/database.db").c_str());
        ASSERT_TRUE(CreateDatabaseFile(path));
        ASSERT_TRUE(shared.open(path));
    }

    SmallDisk disk{kDiskBytes};
    Text path;
    SqliteDB shared;
};

TEST_F(FullDisk, KeptRowsAreWrittenOnceSpaceIsBackAndTheUserIsToldTwice) {
    LogWriter log;
    OutageWriter outages;
    DiskFullWatch watch;
    ASSERT_TRUE(log.start(path));
    ASSERT_TRUE(outages.start(path));
    outages.opened({3, "主机", "198.18.1.2", OutageKind::down, "2026-12-13 09:00:00"});
    ASSERT_TRUE(outages.waitWritten(kWaitMs));
    ASSERT_TRUE(disk.fill());

    constexpr int kRows = 3000;
    for (int i = 1; i <= kRows; ++i) ASSERT_TRUE(log.add(logRow(1 + i % 200, i)));
    outages.closed(3, OutageKind::down, "2026-12-13 09:05:00", 0);
    outages.opened({4, "主机", "198.18.1.3", OutageKind::down, "2026-12-13 09:05:01"});
    ASSERT_TRUE(eventually([&] { return log.counts().diskFull && outages.counts().diskFull; }))
        << log.counts().diskFull << " " << log.counts().written << " " << log.counts().failed << " "
        << outages.counts().diskFull << " " << outages.counts().written << " " << outages.counts().failed;
    auto backlog = [&] {
        const LogWriter::Counts l = log.counts();
        const OutageWriter::Counts o = outages.counts();
        return std::pair<WriterBacklog, WriterBacklog>{{l.diskFull, l.queued, l.dropped},
                                                        {o.diskFull, o.waiting, o.dropped}};
    };
    auto [l1, o1] = backlog();
    const std::optional<Notice> first = watch.update(l1, o1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text.str(), "磁盘已满，记录暂未保存");
    EXPECT_EQ(log.counts().written, 0u);
    EXPECT_EQ(log.counts().failed, 0u) << "nothing given up";
    EXPECT_EQ(outages.counts().waiting, 2u);

    disk.free();
    ASSERT_TRUE(log.waitWritten(kWaitMs));
    ASSERT_TRUE(outages.waitWritten(kWaitMs));
    auto [l2, o2] = backlog();
    const std::optional<Notice> second = watch.update(l2, o2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text.str(), "磁盘空间已恢复，暂存的记录已全部保存");
    EXPECT_EQ(queryInt(shared, "select count(*) from record"), kRows);
    EXPECT_EQ(queryInt(shared, "select min(time) || max(time) = '1' || " + std::to_string(kRows) +
                                   " and count(distinct time) = count(*) from record"),
              1);
    EXPECT_EQ(queryText(shared, "select group_concat(list_id || ' ' || end, '; ') from outage"),
              "3 2026-12-13 09:05:00; 4 ");
    EXPECT_TRUE(log.finish(kWaitMs));
    EXPECT_TRUE(outages.finish(kWaitMs));
}

TEST_F(FullDisk, PastItsBoundTheLogDropsItsOldestRowsAndCountsThem) {
    constexpr std::size_t kBound = 1000;
    LogWriter log(kBound);
    ASSERT_TRUE(log.start(path));
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(log.add(logRow(1, 0)));
    ASSERT_TRUE(eventually([&] { return log.counts().diskFull; }));
    constexpr int kRows = 1500;
    for (int i = 1; i <= kRows; ++i) ASSERT_TRUE(log.add(logRow(1, i)));
    EXPECT_EQ(log.counts().dropped, static_cast<std::uint64_t>(kRows + 1 - kBound));
    disk.free();
    ASSERT_TRUE(log.waitWritten(kWaitMs));
    EXPECT_EQ(queryInt(shared, "select count(*) from record"), static_cast<long long>(kBound));
    EXPECT_EQ(queryInt(shared, "select min(time) from record"), kRows + 1 - static_cast<long long>(kBound))
        << "the newest rows kept";
    log.finish(kWaitMs);
}

}  // namespace
