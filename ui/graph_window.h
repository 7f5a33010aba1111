// The graph window of one host: "图表 - 名称 (地址)", a range (10 分钟 to
// 1 年) of its history drawn a pixel column at a time, hover read-out,
// "导出" to CSV. One window per host, several at once, modeless and
// resizable; Esc closes it. Built on the window engine
// (runtime/win32/window.h): each host's window has an engine Window of its
// own, all made from one template.
//
// Threads: the user-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "history/graph_data.h"
#include "runtime/win32/window.h"
#include "ui/graph_host.h"
#include "ui/graph_painter.h"

// The rows of a range of one host with from <= start < to (kEachCycle: its
// recent cycles), oldest first; and the clock.
struct GraphSource {
    std::function<std::vector<GraphSample>(int hostId, const GraphRange& range, UtcSeconds from, UtcSeconds to)>
        rows;
    std::function<UtcSeconds()> now;
};

// One host's window and what it shows. The object outlives its window
// (GraphWindows keeps it), so the engine's handlers may hold `this`.
class GraphWindow {
public:
    GraphWindow(const GraphSource& source, const GraphHost& host);
    GraphWindow(const GraphWindow&) = delete;
    GraphWindow& operator=(const GraphWindow&) = delete;

    // Creates and shows the window, owned by `owner` (it goes with it).
    bool open(HWND owner);
    bool loaded() const { return window_.loaded(); }
    HWND handle() const { return window_.handle(); }
    void close() { window_.destroyNow(); }

    // The range shown (index into kGraphRanges) and choosing one, as its button does.
    std::size_t range() const { return range_; }
    void showRange(std::size_t range);
    // Writes the shown range's CSV to `path` (GBK; what "导出" does after its
    // dialog, which tells the user when this fails).
    bool exportCsv(const Text& path) const;

private:
    RECT drawArea() const;
    void reload();
    void relayout();
    void paint(HDC screen) const;
    void hover(int x, int y);
    void askAndExport();
    void chooseRange(int unit);

    const GraphSource& source_;
    const GraphHost host_;
    std::size_t range_;
    std::vector<GraphSample> samples_;  // the shown range's rows
    GraphPicture picture_;
    Window window_;
};

// The graph windows of the program (the UiState holds them, ui/ui_state.h)
// or of a test: one per host, the rows they show from one source.
class GraphWindows {
public:
    GraphWindows() = default;
    explicit GraphWindows(GraphSource source) : source_(std::move(source)) {}
    // Where the windows read; set by the program before the first opens.
    void setSource(GraphSource source) { source_ = std::move(source); }
    GraphWindows(const GraphWindows&) = delete;
    GraphWindows& operator=(const GraphWindows&) = delete;

    // Opens the host's window, or brings its open one to the front; nullptr
    // when it could not be made.
    GraphWindow* open(const GraphHost& host, HWND owner);
    // The host's open window, nullptr for none.
    GraphWindow* find(int hostId) const;
    // A deleted host's window closes.
    void close(int hostId);

private:
    GraphSource source_;
    std::map<int, std::unique_ptr<GraphWindow>> windows_;  // closed ones stay until the next open
};
