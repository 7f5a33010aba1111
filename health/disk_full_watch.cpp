#include "health/disk_full_watch.h"

#include <string>

namespace {

const char* const kFullTitle = "磁盘已满";
const char* const kFullText = "磁盘已满，记录暂未保存";
const char* const kCaughtUpTitle = "记录已保存";
const char* const kCaughtUpText = "磁盘空间已恢复，暂存的记录已全部保存";

Text droppedText(std::uint64_t dropped) {
    return Text("磁盘空间已恢复，暂存的记录已保存；另有 ") + std::to_string(dropped).c_str() +
           " 条日志因空间不足未能保存";
}

}  // namespace

std::optional<Notice> DiskFullWatch::update(const WriterBacklog& log, const WriterBacklog& outages) {
    const std::uint64_t dropped = log.dropped + outages.dropped;
    if (!episode_) {
        if (!log.diskFull && !outages.diskFull) return std::nullopt;
        episode_ = true;
        droppedBefore_ = dropped;
        return Notice{kFullTitle, kFullText, true};
    }
    const bool caughtUp =
        !log.diskFull && !outages.diskFull && log.waiting <= kCaughtUpLogRows && outages.waiting == 0;
    if (!caughtUp) return std::nullopt;
    episode_ = false;
    const std::uint64_t lost = dropped - droppedBefore_;
    if (lost == 0) return Notice{kCaughtUpTitle, kCaughtUpText, false};
    return Notice{kCaughtUpTitle, droppedText(lost), true};
}
