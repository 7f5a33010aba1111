// The program's icon in the notification area: one icon record kept
// between calls (add, modify, balloon, remove), and two handlers of the main
// window's engine Window set while the icon is installed: the icon's mouse
// messages (callback message 123456, ProgramMessage::TrayCallback) go to the
// tray event handler, and a restarted shell (WindowEvent::ShellRestarted)
// gets the icon again.
//
// The program's icon is the TrayIcon of its UiState (ui/ui_state.h); the
// free commands below act on that one.
//
// Threads: the user-interface thread only.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <vector>

#include "runtime/text.h"
#include "runtime/win32/program_messages.h"  // kTrayCallbackMessage
#include "runtime/win32/window.h"
// The record size the shell gets: NOTIFYICONDATAW up to dwInfoFlags (936
// bytes in the 32-bit program; wider handles make it longer in the 64-bit
// stand-in build).
#ifdef _WIN64
constexpr DWORD kTrayRecordSize = 952;
#else
constexpr DWORD kTrayRecordSize = 936;
#endif

using TrayEventHandler = void (*)(int mouseMessage);

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon();  // an installed icon is removed
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // With an icon installed: rebuilds the icon when iconFile is given, sets
    // the tip when setTip, and modifies the shell icon. Otherwise sets the
    // icon's handlers on window (the icon's messages go to its handle) and
    // adds the icon. iconFile: an ICO file, its first image is used. window
    // must outlive the installed icon.
    void add(Window& window, const std::vector<std::uint8_t>* iconFile, const Text& tip, bool setTip,
             TrayEventHandler handler);
    void showBalloon(const Text& title, const Text& text, DWORD iconFlag = NIIF_INFO);
    // Clears the icon's handlers of the window and deletes the shell icon.
    void remove();
    bool installed() const { return window_ != nullptr; }
    const NOTIFYICONDATAW& record() const { return record_; }

private:
    void readd();
    void replaceIcon(const std::vector<std::uint8_t>& file);

    NOTIFYICONDATAW record_{};
    Window* window_ = nullptr;  // the window whose handlers the icon set; nullptr: not installed
    HICON icon_ = nullptr;  // owned
};

// The program's tray icon (the current UiState's).
void addTrayIcon(Window& window, const std::vector<std::uint8_t>* iconFile, const Text& tip, bool setTip,
                 TrayEventHandler handler);
void showTrayBalloon(const Text& title, const Text& text, DWORD iconFlag = NIIF_INFO);
// Clears the icon's handlers and deletes the shell icon.
void removeTrayIcon();
bool trayIconInstalled();
const NOTIFYICONDATAW& trayRecord();  // the kept record (tests)

// The program's 16 x 16, 32-bit icon as an ICO file of 1,150 bytes.
const std::vector<std::uint8_t>& programIconFile();

// The icon's pictures for the hosts' worst state: the program's own when
// all is well, the same bars in orange (high latency), red (a host down) or
// grey (no host running).
enum class TrayTone { normal, high, down, idle };
const std::vector<std::uint8_t>& trayIconFile(TrayTone tone);

// The main window's tray event handler: left button down or double click
// shows the main window, right button down pops up the menu "程序"; a click
// on a balloon shows the main window too.
void TrayEvent(int mouseMessage);
// Makes the main window visible, restored and centred on the screen.
void showMainWindowCentred();
