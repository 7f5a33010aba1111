#include "ui/graph_window.h"

#include "runtime/codepage.h"
#include "runtime/output_file.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/save_file_dialog.h"
#include "ui/file_messages.h"
#include "ui/gdi_handles.h"

namespace {

constexpr int kWidth = 1000, kHeight = 480;  // first size; the user may resize
constexpr int kMinWidth = 480, kMinHeight = 260;
constexpr int kBarHeight = 34;  // the range and export buttons
constexpr int kButtonWidth = 70, kButtonHeight = 24, kButtonGap = 4, kBarPadding = 5;
constexpr UINT kLiveIntervalMs = 1000;  // the fine ranges move every second
constexpr std::size_t kFirstRange = 1;  // 1 小时 when a window opens

// Units: the range buttons in kGraphRanges order, then "导出".
constexpr int kFirstRangeButton = 1;
constexpr int kExportButton = kFirstRangeButton + static_cast<int>(kGraphRangeCount);

// Radio buttons that look pushed while chosen; the first starts their group.
constexpr ControlTemplate rangeButton(int index, const char* text) {
    return {.name = text, .kind = ControlKind::Button, .container = 0, .page = -1,
            .left = kBarPadding + index * (kButtonWidth + kButtonGap), .top = kBarPadding, .width = kButtonWidth,
            .height = kButtonHeight, .text = text, .visible = true,
            .style = static_cast<std::uint32_t>(BS_AUTORADIOBUTTON | BS_PUSHLIKE | (index == 0 ? WS_GROUP : 0))};
}

const ControlTemplate kControls[] = {
    rangeButton(0, "10 分钟"),
    rangeButton(1, "1 小时"),
    rangeButton(2, "24 小时"),
    rangeButton(3, "7 天"),
    rangeButton(4, "30 天"),
    rangeButton(5, "1 年"),
    {.name = "导出", .kind = ControlKind::Button, .container = 0, .page = -1,
     .left = kBarPadding + 6 * (kButtonWidth + kButtonGap) + kButtonGap * 2, .top = kBarPadding,
     .width = kButtonWidth, .height = kButtonHeight, .text = "导出", .visible = true, .style = WS_GROUP},
};
static_assert(countOf(kControls) == kExportButton, "a button for every range, then 导出");

// Shown once its title and first range are in.
const WindowTemplate kGraphWindow = {
    .title = nullptr, .width = kWidth, .height = kHeight, .minimizeBox = true, .maximizeBox = true,
    .resizable = true, .minWidth = kMinWidth, .minHeight = kMinHeight, .systemPlaced = true,
    .escapeCloses = true, .visible = false, .controls = kControls, .controlCount = countOf(kControls),
};

std::wstring titleOf(const GraphHost& host) {
    return toWide(Text("图表 - " + host.name.str() + " (" + host.address.str() + ")"));
}

SaveFileRequest exportRequest() {
    SaveFileRequest r;
    r.title = "导出";
    r.defaultName = "history.csv";
    r.filterDescription = "CSV 文件";
    r.filterPattern = "*.csv";
    r.defaultExtension = "csv";
    return r;
}

}  // namespace

GraphWindow::GraphWindow(const GraphSource& source, const GraphHost& host)
    : source_(source), host_(host), range_(kFirstRange), window_(kGraphWindow) {
    window_.setHandler(WindowEvent::Created, [this](std::intptr_t, std::intptr_t) {
        window_.startTimer(ProgramTimer::GraphLive, kLiveIntervalMs);
        return std::nullopt;
    });
    window_.setHandler(ProgramTimer::GraphLive, [this](std::intptr_t, std::intptr_t) {
        if (kGraphRanges[range_].live) reload();
        return std::nullopt;
    });
    window_.setHandler(WindowEvent::Resized, [this](std::intptr_t, std::intptr_t) {
        relayout();
        return std::nullopt;
    });
    window_.setHandler(WindowEvent::Paint, [this](std::intptr_t dc, std::intptr_t) {
        paint(reinterpret_cast<HDC>(dc));
        return std::nullopt;
    });
    window_.setHandler(WindowEvent::MouseMove, [this](std::intptr_t x, std::intptr_t y) {
        hover(static_cast<int>(x), static_cast<int>(y));
        return std::nullopt;
    });
    window_.setHandler(WindowEvent::MouseLeave, [this](std::intptr_t, std::intptr_t) {
        hover(-1, -1);
        return std::nullopt;
    });
    for (int unit = kFirstRangeButton; unit <= kExportButton; ++unit)
        window_.setHandler(unit, ControlEvent::Clicked, [this, unit](std::intptr_t, std::intptr_t) {
            chooseRange(unit);
            return std::nullopt;
        });
}

bool GraphWindow::open(HWND owner) {
    if (!window_.create(owner)) return false;
    SetWindowTextW(handle(), titleOf(host_).c_str());
    showRange(range_);
    ShowWindow(handle(), SW_SHOW);
    SetFocus(handle());
    return true;
}

RECT GraphWindow::drawArea() const {
    RECT r{};
    GetClientRect(handle(), &r);
    r.top += kBarHeight;
    return r;
}

// Reads the range's rows afresh and lays them into columns.
void GraphWindow::reload() {
    const GraphRange& r = kGraphRanges[range_];
    picture_.to = source_.now ? source_.now() : 0;
    picture_.from = picture_.to - r.span;
    samples_ = source_.rows ? source_.rows(host_.hostId, r, picture_.from, picture_.to) : std::vector<GraphSample>();
    relayout();
}

void GraphWindow::relayout() {
    const RECT plot = graphPlotRect(drawArea());
    picture_.columns = buildColumns(samples_, picture_.from, picture_.to, plot.right - plot.left);
    picture_.scale = chooseScale(picture_.columns);
    picture_.host = &host_;
    InvalidateRect(handle(), nullptr, FALSE);
}

void GraphWindow::paint(HDC screen) const {
    RECT client{};
    GetClientRect(handle(), &client);
    const RECT area = drawArea();
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width > 0 && height > 0) {
        // Drawn off screen and copied in one go: no flicker.
        ScopedGdiObject bitmap(CreateCompatibleBitmap(screen, width, height));
        ScopedMemoryDC memory;
        memory.select(bitmap.get());
        paintGraph(memory.get(), RECT{0, 0, width, height}, picture_);
        BitBlt(screen, area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
    }
    RECT bar{client.left, client.top, client.right, kBarHeight};
    FillRect(screen, &bar, GetSysColorBrush(COLOR_BTNFACE));
}

void GraphWindow::hover(int x, int y) {
    const RECT plot = graphPlotRect(drawArea());
    const int column = (x >= plot.left && x < plot.right && y >= kBarHeight) ? x - plot.left : -1;
    if (column == picture_.hover) return;
    picture_.hover = column;
    InvalidateRect(handle(), nullptr, FALSE);
}

void GraphWindow::askAndExport() {
    Text path;
    if (!chooseSaveFile(handle(), exportRequest(), path)) return;
    if (!exportCsv(path)) messageBox(kFileWriteFailedText, BoxFlags::Error, "信息：", handle());
}

void GraphWindow::chooseRange(int unit) {
    if (unit == kExportButton) askAndExport();
    else showRange(static_cast<std::size_t>(unit - kFirstRangeButton));
    SetFocus(handle());  // keys come to the window, not the button
}

void GraphWindow::showRange(std::size_t range) {
    if (!loaded() || range >= kGraphRangeCount) return;
    range_ = range;
    CheckRadioButton(handle(), kFirstRangeButton, kExportButton - 1, kFirstRangeButton + static_cast<int>(range));
    picture_.hover = -1;
    reload();
}

bool GraphWindow::exportCsv(const Text& path) const {
    const std::string csv =
        graphCsv(samples_, [](UtcSeconds t) { return gbkToUtf8(fromWide(localTimeText(t).c_str())); });
    // Whole or not at all: a file the user already had under the name stays
    // as it was when the write fails (a full disk, the file open elsewhere).
    OutputFile file;
    return file.open(path) && file.write(csv) && file.commit();
}

GraphWindow* GraphWindows::open(const GraphHost& host, HWND owner) {
    if (GraphWindow* shown = find(host.hostId)) {
        ShowWindow(shown->handle(), SW_RESTORE);
        SetForegroundWindow(shown->handle());
        return shown;
    }
    // Closed windows are let go here, never inside their own handlers.
    for (auto it = windows_.begin(); it != windows_.end();)
        it = it->second->loaded() ? std::next(it) : windows_.erase(it);
    auto made = std::make_unique<GraphWindow>(source_, host);
    if (!made->open(owner)) return nullptr;
    return (windows_[host.hostId] = std::move(made)).get();
}

GraphWindow* GraphWindows::find(int hostId) const {
    const auto it = windows_.find(hostId);
    return it != windows_.end() && it->second->loaded() ? it->second.get() : nullptr;
}

void GraphWindows::close(int hostId) {
    const auto it = windows_.find(hostId);
    if (it == windows_.end()) return;
    it->second->close();
    windows_.erase(it);
}
