#include "ui/tray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "crashguard/win32/call_stack.h"
#include "runtime/codepage.h"
#include "runtime/win32/window_commands.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

static_assert(offsetof(NOTIFYICONDATAW, dwInfoFlags) + sizeof(DWORD) == kTrayRecordSize,
              "the shell's version-5 wide record");

namespace {

// Add and modify set the message, the icon and the tip.
constexpr UINT kAddFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
// The program has one icon.
constexpr UINT kTrayIconId = 1;

template <std::size_t N>
void copyWide(wchar_t (&field)[N], const Text& text) {
    std::wstring wide = toWide(text);
    std::size_t n = wide.size() < N - 1 ? wide.size() : N - 1;
    std::memcpy(field, wide.data(), n * sizeof(wchar_t));
    field[n] = L'\0';
}

// An ICO file (little-endian): this header, one directory entry per image,
// then the images. An image is a BITMAPINFOHEADER giving twice the icon's
// height, its colour rows, then its 1-bit mask rows (both bottom-up).
struct IcoHeader {
    std::uint16_t reserved = 0;
    std::uint16_t type = 1;  // 1: icons (2 would be cursors)
    std::uint16_t count = 1;
};
struct IcoEntry {
    std::uint8_t width, height;
    std::uint8_t colours, reserved;  // 0: not a palette image
    std::uint16_t planes, bitCount;
    std::uint32_t bytes;   // the image's size
    std::uint32_t offset;  // the image's place, from the file's start
};
static_assert(sizeof(IcoHeader) == 6 && sizeof(IcoEntry) == 16, "the ICO file's layout, unpadded");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the image's header as icon files store it");

constexpr int kIconSide = 16;
constexpr std::size_t kIconPixelBytes = 4;    // 32-bit colour with alpha
constexpr std::size_t kIconMaskRowBytes = 4;  // 16 mask bits, rows padded to 32 bits
// The format version CreateIconFromResourceEx reads (Windows 3.x and later).
constexpr DWORD kIconFormatVersion = 0x00030000;

// The first image of an ICO file as an icon (directory entry 0).
HICON iconFromFile(const std::vector<std::uint8_t>& file) {
    if (file.size() < sizeof(IcoHeader) + sizeof(IcoEntry)) return nullptr;
    IcoEntry entry{};
    std::memcpy(&entry, file.data() + sizeof(IcoHeader), sizeof entry);
    if (entry.offset > file.size() || entry.bytes > file.size() - entry.offset) return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(file.data() + entry.offset), entry.bytes, TRUE,
                                    kIconFormatVersion, kIconSide, kIconSide, LR_DEFAULTCOLOR);
}

template <typename Record>
void put(std::vector<std::uint8_t>& out, std::size_t at, const Record& record) {
    std::memcpy(&out[at], &record, sizeof record);
}

struct BarColour {
    std::uint8_t blue, green, red;
};
// One colour per TrayTone, in its order: strong enough to tell apart at 16 pixels.
constexpr BarColour kToneColours[] = {
    {0x3C, 0xB0, 0x2A},  // normal: the program's green
    {0x00, 0x8C, 0xFF},  // high: orange
    {0x30, 0x30, 0xE0},  // down: red
    {0x90, 0x90, 0x90},  // idle: grey
};

// Four signal bars, rising to the right, on a transparent ground: one
// 32-bit image in a one-image icon file.
std::vector<std::uint8_t> drawSignalIcon(BarColour colour) {
    constexpr std::size_t kImage = sizeof(IcoHeader) + sizeof(IcoEntry);
    constexpr std::size_t kPixels = kImage + sizeof(BITMAPINFOHEADER);
    constexpr std::size_t kMask = kPixels + kIconSide * kIconSide * kIconPixelBytes;
    std::vector<std::uint8_t> f(kMask + kIconSide * kIconMaskRowBytes, 0);
    put(f, 0, IcoHeader{});
    put(f, sizeof(IcoHeader), IcoEntry{.width = kIconSide, .height = kIconSide, .colours = 0, .reserved = 0,
                                       .planes = 1, .bitCount = 32,
                                       .bytes = static_cast<std::uint32_t>(f.size() - kImage),
                                       .offset = static_cast<std::uint32_t>(kImage)});
    BITMAPINFOHEADER bitmap{};
    bitmap.biSize = sizeof bitmap;
    bitmap.biWidth = kIconSide;
    bitmap.biHeight = kIconSide * 2;  // colour and mask halves
    bitmap.biPlanes = 1;
    bitmap.biBitCount = 32;
    put(f, kImage, bitmap);
    for (int y = 0; y < kIconSide; ++y) {  // bottom-up rows
        std::uint32_t maskRow = 0;
        for (int x = 0; x < kIconSide; ++x) {
            const int bar = x / 4, height = 4 + bar * 3;
            const bool on = x % 4 != 0 && y >= 1 && y < 1 + height;
            std::uint8_t* p = &f[kPixels + (y * kIconSide + x) * kIconPixelBytes];
            if (on) {
                p[0] = colour.blue, p[1] = colour.green, p[2] = colour.red, p[3] = 0xFF;
            } else {
                maskRow |= 0x80000000u >> x;
            }
        }
        // Mask rows are big-endian bit order.
        for (std::size_t b = 0; b < kIconMaskRowBytes; ++b)
            f[kMask + y * kIconMaskRowBytes + b] = static_cast<std::uint8_t>(maskRow >> (24 - 8 * b));
    }
    return f;
}

}  // namespace

TrayIcon::~TrayIcon() {
    if (installed()) remove();
    if (icon_) DestroyIcon(icon_);
}

void TrayIcon::replaceIcon(const std::vector<std::uint8_t>& file) {
    HICON icon = iconFromFile(file);
    record_.hIcon = icon;
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
}

// A restarted shell knows no icons: add ours again as it stands, the
// current picture and tip included.
void TrayIcon::readd() {
    record_.uFlags = kAddFlags;
    Shell_NotifyIconW(NIM_ADD, &record_);
}

void TrayIcon::add(Window& window, const std::vector<std::uint8_t>* iconFile, const Text& tip, bool setTip,
                   TrayEventHandler handler) {
    if (installed()) {
        record_.uFlags = kAddFlags;
        if (iconFile) {
            replaceIcon(*iconFile);
            Shell_NotifyIconW(NIM_MODIFY, &record_);
        }
        if (setTip) {
            copyWide(record_.szTip, tip);
            Shell_NotifyIconW(NIM_MODIFY, &record_);
        }
        return;
    }
    window_ = &window;
    // The callback message answers 0 once handled (the engine's program
    // message); without a handler it takes the window's default.
    Window::Handler callback;
    if (handler)
        callback = [handler](std::intptr_t, std::intptr_t mouseMessage) -> std::optional<int> {
            handler(static_cast<int>(mouseMessage));
            return std::nullopt;
        };
    window.setHandler(ProgramMessage::TrayCallback, std::move(callback));
    window.setHandler(WindowEvent::ShellRestarted, [this](std::intptr_t, std::intptr_t) -> std::optional<int> {
        readd();
        return std::nullopt;
    });
    record_.cbSize = kTrayRecordSize;
    record_.hWnd = window.handle();
    record_.uID = kTrayIconId;
    record_.uFlags = kAddFlags;
    record_.uCallbackMessage = kTrayCallbackMessage;
    if (iconFile) replaceIcon(*iconFile);
    copyWide(record_.szTip, tip);
    Shell_NotifyIconW(NIM_ADD, &record_);
}

void TrayIcon::showBalloon(const Text& title, const Text& text, DWORD iconFlag) {
    record_.uFlags = NIF_INFO;
    copyWide(record_.szInfoTitle, title);
    copyWide(record_.szInfo, text);
    record_.dwInfoFlags = iconFlag;
    Shell_NotifyIconW(NIM_MODIFY, &record_);
}

void TrayIcon::remove() {
    if (window_) {
        window_->setHandler(ProgramMessage::TrayCallback, nullptr);
        window_->setHandler(WindowEvent::ShellRestarted, nullptr);
        window_ = nullptr;
    }
    Shell_NotifyIconW(NIM_DELETE, &record_);
}

void addTrayIcon(Window& window, const std::vector<std::uint8_t>* iconFile, const Text& tip, bool setTip,
                 TrayEventHandler handler) {
    uiState().tray.add(window, iconFile, tip, setTip, handler);
}

void showTrayBalloon(const Text& title, const Text& text, DWORD iconFlag) {
    uiState().tray.showBalloon(title, text, iconFlag);
}

void removeTrayIcon() { uiState().tray.remove(); }

bool trayIconInstalled() { return uiState().tray.installed(); }

const NOTIFYICONDATAW& trayRecord() { return uiState().tray.record(); }

const std::vector<std::uint8_t>& programIconFile() { return trayIconFile(TrayTone::normal); }

const std::vector<std::uint8_t>& trayIconFile(TrayTone tone) {
    static const std::vector<std::uint8_t> files[] = {
        drawSignalIcon(kToneColours[0]), drawSignalIcon(kToneColours[1]),
        drawSignalIcon(kToneColours[2]), drawSignalIcon(kToneColours[3])};
    static_assert(std::size(kToneColours) == static_cast<std::size_t>(TrayTone::idle) + 1,
                  "one colour per tone");
    return files[static_cast<std::size_t>(tone)];
}

void showMainWindowCentred() { showRestoredAndCentred(mainWindow().handle()); }

// Recorded in the call stack so that a crash report names it; keep the
// standard frame (noinline).
__attribute__((noinline)) void TrayEvent(int mouseMessage) {
    pushCallFrame("事件_托盘", 0);
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case NIN_BALLOONUSERCLICK: showMainWindowCentred(); break;
    case WM_RBUTTONDOWN: {
        POINT at{};
        GetCursorPos(&at);
        // Without the foreground the menu would not close when the user
        // clicks elsewhere.
        SetForegroundWindow(mainWindow().handle());
        popupMenu(mainWindow(), MainWin::程序菜单, at.x, at.y);
        break;
    }
    default: break;
    }
}
