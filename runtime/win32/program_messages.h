// Every message number and timer id the program gives itself, in one table,
// so that no two features pick the same number and a new one sees what is
// taken. Windows only.
//
// Program messages are posted or sent within the process (the tray icon's
// by the shell); the window engine raises one as its window's
// ProgramMessage handler
// (runtime/win32/window.h, Window::setHandler). Timer ids are per window.
#pragma once

#include <windows.h>

#include "runtime/ui_job.h"
#include "runtime/ui_post.h"

// ---- Messages ----

// A monitor task's status report to a label (wParam: its hand-off block).
// Defined in runtime/ui_post.h, where the portable poster sees it.
constexpr UINT kReportMessage = kStatusReportMessage;
// The close request Window::requestClose posts to its own window.
constexpr UINT kCloseRequestMessage = 0x8065;
// To the hidden owner window from another thread: end the program
// (wParam: exit code).
constexpr UINT kEndProgramMessage = 0x83E7;
// The notification-area icon's mouse messages to the main window.
constexpr UINT kTrayCallbackMessage = 123456;
// Colour picker control: set (wParam: COLORREF), get (result: COLORREF).
constexpr UINT kColourPickerSet = WM_USER + 0x101;
constexpr UINT kColourPickerGet = WM_USER + 0x102;

// Program messages a window's handler table takes
// (Window::setHandler(ProgramMessage, ...)).
static_assert(kUiJobDoneMessage == WM_APP + 0x22, "the job's end lies in the program's own range");
enum class ProgramMessage : UINT {
    StartStep = WM_APP + 0x21,  // the staged start's next step, to the main window
    JobDone = kUiJobDoneMessage,  // a background job has ended (runtime/ui_job.h; every window delivers it)
    TrayCallback = kTrayCallbackMessage,  // the tray icon's mouse message (lParam), to the main window
};

// The system's caret-blink timer message (WM_SYSTIMER, not in the SDK
// headers); the idle rule leaves it out as it does WM_PAINT.
constexpr UINT kSystemCaretTimerMessage = 0x0118;

// ---- Timers ----

enum class ProgramTimer : UINT_PTR {
    GraphLive = 1,    // a graph window's live ranges move on (its own window)
    Health = 0x4854,  // "HT": the alerts' health tick (the main window)
    NoticeDue = 0x4E44,  // "ND": the alerts' waiting group of notices is due (the main window)
};
