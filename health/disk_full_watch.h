// What the user is told of the records a full disk holds back: once when
// writes begin to find the disk full ("磁盘已满，记录暂未保存"), and once more
// when the rows kept meanwhile are written, with how many log rows had to be
// dropped to stay within the writers' bounds. Pure: fed, on the health
// timer, with what the log and outage writers report.
//
// Threads: the user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "health/notice.h"

// One writer's state as its counts tell it.
struct WriterBacklog {
    bool diskFull = false;      // its last try found the disk full
    std::size_t waiting = 0;    // rows kept, not written yet
    std::uint64_t dropped = 0;  // rows given up past its bound, since it started
};

// Log rows that wait no longer than one of the writer's transactions: the
// usual flow, nothing held back.
inline constexpr std::size_t kCaughtUpLogRows = 500;

class DiskFullWatch {
public:
    // The notice to show now, if any.
    std::optional<Notice> update(const WriterBacklog& log, const WriterBacklog& outages);
    bool holdingBack() const { return episode_; }

private:
    bool episode_ = false;
    std::uint64_t droppedBefore_ = 0;  // the writers' drops when the episode began
};
