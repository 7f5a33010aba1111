// The tray icon on a real engine window: the kept record, the window's
// hand-over of the icon's mouse messages, the re-add after a shell restart,
// balloons, and removal.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/tray.h"
#include "ui/ui_state.h"
#include "ui_test_support.h"

namespace {

std::vector<int> g_events;

void recordEvent(int mouseMessage) { g_events.push_back(mouseMessage); }

const WindowTemplate kTrayTestWindow = {.title = "tray", .width = 200, .height = 100, .visible = false};

// A loaded engine window standing in for the main window; unloaded at the end.
struct TestWindow {
    Window window{kTrayTestWindow};
    TestWindow() { window.create(nullptr); }
    ~TestWindow() { unload(window); }
    HWND handle() const { return window.handle(); }
};

// Whether the shell still has the icon of the record (a modification only
// succeeds on an icon it knows).
bool shellHasIcon(const NOTIFYICONDATAW& record) {
    NOTIFYICONDATAW probe = record;
    probe.uFlags = NIF_TIP;
    return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

TEST(Tray, ProgramIconIsOneSixteenPixelImage) {
    const std::vector<std::uint8_t>& file = programIconFile();
    EXPECT_EQ(file.size(), 1150u);
    HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(file.data() + 22), 1128, TRUE, 0x30000, 16, 16,
                                          LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// The bars' colour of one picture: the pixel at the foot of the tallest bar
// (bottom-up rows, BGRA).
std::uint32_t barColour(const std::vector<std::uint8_t>& file) {
    constexpr std::size_t kPixels = 22 + 40, kRow = 16 * 4;
    const std::uint8_t* p = &file[kPixels + 1 * kRow + 15 * 4];
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

TEST(Tray, EveryToneIsTheProgramsBarsInItsOwnColour) {
    EXPECT_EQ(&trayIconFile(TrayTone::normal), &programIconFile());
    const struct {
        TrayTone tone;
        std::uint32_t bgra;
    } cases[] = {
        {TrayTone::normal, 0xFF2AB03C},  // green
        {TrayTone::high, 0xFFFF8C00},    // orange
        {TrayTone::down, 0xFFE03030},    // red
        {TrayTone::idle, 0xFF909090},    // grey
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t>& file = trayIconFile(c.tone);
        EXPECT_EQ(file.size(), 1150u);
        EXPECT_EQ(barColour(file), c.bgra) << static_cast<int>(c.tone);
    }
}

// The shell forgets every icon when it restarts (explorer crashed, a new
// session): its "TaskbarCreated" broadcast makes the program add its own
// again, with the picture and tip it has now.
TEST(Tray, TaskbarCreatedAddsTheIconAgain) {
    TestWindow w;
    ASSERT_NE(w.handle(), nullptr);
    TrayIcon icon;
    icon.add(w.window, &trayIconFile(TrayTone::down), "Qerno网络检测\n中断 1", true, recordEvent);
    ASSERT_TRUE(shellHasIcon(icon.record())) << "no notification area to test with";
    NOTIFYICONDATAW gone = icon.record();
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));  // what a shell restart does to it
    EXPECT_FALSE(shellHasIcon(icon.record()));
    ASSERT_NE(taskbarCreatedMessage(), 0u);
    SendMessageW(w.handle(), taskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(shellHasIcon(icon.record()));
    EXPECT_EQ(std::wstring(icon.record().szTip), L"Qerno\u7f51\u7edc\u68c0\u6d4b\n\u4e2d\u65ad 1");

    // Once removed the icon stays gone through a restart.
    icon.remove();
    EXPECT_FALSE(shellHasIcon(icon.record()));
    SendMessageW(w.handle(), taskbarCreatedMessage(), 0, 0);
    EXPECT_FALSE(shellHasIcon(icon.record()));
}

TEST(Tray, AddBalloonModifyAndRemove) {
    TestWindow w;
    ASSERT_NE(w.handle(), nullptr);
    // Another program message of the window: the icon's hand-over must not
    // take the window's other messages.
    int stepCalls = 0;
    w.window.setHandler(ProgramMessage::StartStep, [&stepCalls](std::intptr_t, std::intptr_t) -> std::optional<int> {
        ++stepCalls;
        return std::nullopt;
    });
    TrayIcon icon;
    icon.add(w.window, &programIconFile(), "Qerno网络检测", true, recordEvent);
    ASSERT_TRUE(icon.installed());
    const NOTIFYICONDATAW& r = icon.record();
    EXPECT_EQ(r.cbSize, kTrayRecordSize);
    EXPECT_EQ(r.hWnd, w.handle());
    EXPECT_EQ(r.uID, 1u);
    EXPECT_EQ(r.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(r.uCallbackMessage, 123456u);
    EXPECT_NE(r.hIcon, nullptr);
    EXPECT_EQ(std::wstring(r.szTip), L"Qerno\u7f51\u7edc\u68c0\u6d4b");

    // The icon's mouse messages go to the handler only, answered with 0;
    // the window's other messages reach their own handlers.
    g_events.clear();
    EXPECT_EQ(SendMessageW(w.handle(), kTrayCallbackMessage, 1, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(SendMessageW(w.handle(), kTrayCallbackMessage, 1, WM_RBUTTONDOWN), 0);
    SendMessageW(w.handle(), static_cast<UINT>(ProgramMessage::StartStep), 0, WM_LBUTTONDBLCLK);
    SendMessageW(w.handle(), WM_USER + 7, 0, WM_LBUTTONDBLCLK);
    EXPECT_EQ(g_events, (std::vector<int>{WM_LBUTTONDOWN, WM_RBUTTONDOWN}));
    EXPECT_EQ(stepCalls, 1);

    icon.showBalloon("欢迎使用", "Qerno网络检测", NIIF_INFO);
    EXPECT_EQ(r.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(std::wstring(r.szInfoTitle), L"\u6b22\u8fce\u4f7f\u7528");
    EXPECT_EQ(std::wstring(r.szInfo), L"Qerno\u7f51\u7edc\u68c0\u6d4b");
    EXPECT_EQ(r.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));

    // A second add modifies: the tip changes, the hand-over stays with the
    // first handler, and a tip longer than the record's 127 characters is cut.
    icon.add(w.window, nullptr, Text(std::string(200, 'x')), true, nullptr);
    EXPECT_EQ(r.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(std::wstring(r.szTip), std::wstring(127, L'x'));
    g_events.clear();
    EXPECT_EQ(SendMessageW(w.handle(), kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(g_events, (std::vector<int>{WM_LBUTTONDBLCLK}));

    // Removed: the icon's messages reach no handler any more, and the
    // window's own handlers stay.
    icon.remove();
    EXPECT_FALSE(icon.installed());
    g_events.clear();
    stepCalls = 0;
    SendMessageW(w.handle(), kTrayCallbackMessage, 1, WM_LBUTTONDOWN);
    SendMessageW(w.handle(), static_cast<UINT>(ProgramMessage::StartStep), 0, 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(stepCalls, 1);
}

// The program's icon belongs to its UiState: the free commands act on the
// current one, and an icon still installed when its state goes is removed.
TEST(Tray, TheCurrentStatesIconIsTheProgramsAndGoesWithIt) {
    TestWindow w;
    ASSERT_NE(w.handle(), nullptr);
    NOTIFYICONDATAW kept{};
    {
        UiState state;
        addTrayIcon(w.window, &programIconFile(), "Qerno网络检测", true, recordEvent);
        kept = state.tray.record();
        EXPECT_TRUE(shellHasIcon(kept));
        EXPECT_TRUE(state.tray.installed());
        EXPECT_TRUE(trayIconInstalled());
        EXPECT_EQ(&trayRecord(), &state.tray.record());
        {
            UiState inner;  // stands in for the outer one while it lives
            EXPECT_FALSE(trayIconInstalled());
        }
        EXPECT_TRUE(trayIconInstalled());
    }
    // The state's end removed the icon and its hand-over.
    EXPECT_FALSE(shellHasIcon(kept));
    g_events.clear();
    SendMessageW(w.handle(), kTrayCallbackMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(g_events.empty());
}

}  // namespace
