// What the user hears of a full disk: one notice as it begins, none while it
// lasts, one when the kept rows are written (with the rows dropped, if any),
// and a new episode tells anew.
#include "health/disk_full_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DiskFullWatch, OneNoticeAsItBeginsAndOneWhenCaughtUp) {
    struct Step {
        WriterBacklog log, outages;
        const char* told;  // nullptr: nothing
    } steps[] = {
        {{false, 10, 0}, {false, 0, 0}, nullptr},
        {{true, 900, 0}, {false, 0, 0}, "磁盘已满，记录暂未保存"},
        {{true, 5000, 0}, {true, 3, 0}, nullptr},                 // still full: no repeat
        {{false, 3000, 0}, {false, 0, 0}, nullptr},               // space back, rows still kept
        {{false, 400, 0}, {false, 1, 0}, nullptr},                // an outage row still waits
        {{false, 400, 0}, {false, 0, 0}, "磁盘空间已恢复，暂存的记录已全部保存"},
        {{false, 0, 0}, {false, 0, 0}, nullptr},
        {{false, 0, 0}, {true, 2, 0}, "磁盘已满，记录暂未保存"},  // a new episode, told anew
        {{true, 80000, 1200}, {true, 2, 0}, nullptr},
        {{false, 0, 1500}, {false, 0, 0}, "磁盘空间已恢复，暂存的记录已保存；另有 1500 条日志因空间不足未能保存"},
    };
    DiskFullWatch watch;
    int n = 0;
    for (const Step& s : steps) {
        const std::optional<Notice> notice = watch.update(s.log, s.outages);
        ASSERT_EQ(notice.has_value(), s.told != nullptr) << "step " << n;
        if (notice) {
            EXPECT_EQ(notice->text.str(), s.told) << "step " << n;
        }
        ++n;
    }
}

TEST(DiskFullWatch, DropsBeforeTheEpisodeAreNotItsOwn) {
    DiskFullWatch watch;
    EXPECT_FALSE(watch.update({false, 0, 70}, {}));  // a cap met while the file was busy
    ASSERT_TRUE(watch.update({true, 10, 70}, {}));
    const std::optional<Notice> done = watch.update({false, 0, 75}, {});
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text.str(), "磁盘空间已恢复，暂存的记录已保存；另有 5 条日志因空间不足未能保存");
    EXPECT_TRUE(done->warning);
}

}  // namespace
