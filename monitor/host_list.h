// The host list as the status-message receiver sees it: rows found by item
// data (the host id), cells addressed by 0-based row and column. The UI
// implements it on the real list view; tests implement it in memory.
//
// Threads: the user-interface thread only.
#pragma once

#include <cstdint>

#include "runtime/text.h"

// The host list's columns, 0-based, in the order the main window lays them
// out: "备注名称", "通讯地址", "延时", "通讯状态", "异常/超时记录", "平均时间".
enum HostColumn : int {
    kNameColumn,
    kAddressColumn,
    kLatencyColumn,
    kStatusColumn,
    kRecordingColumn,
    kAverageColumn,
    kHostColumnCount,
};

// What kRecordingColumn shows for a host that logs its abnormal cycles, or not.
inline const char* RecordingText(bool logs) { return logs ? "正常记录" : "停止记录"; }

class HostList {
public:
    virtual ~HostList() = default;
    // The first row whose item data equals itemData, searching from row 0; -1 if none.
    virtual int findRow(std::int32_t itemData) = 0;
    virtual void setCellText(int row, int column, const Text& text) = 0;
    // Colours are 0x00BBGGRR.
    virtual void setCellColors(int row, int column, std::int32_t textColor,
                               std::int32_t backColor) = 0;
    virtual void setCellImage(int row, int column, int image) = 0;
    // Around a run of `writes` cell writes made at once: a list on screen may
    // stop repainting cell by cell and repaint once when the run ends.
    virtual void beginWrites(int writes) { (void)writes; }
    virtual void endWrites() {}
};
