// The user-interface layer's state that has an owner: the action slots, the
// tray icon, the list colours, the host dialog's edited host, the about
// window's link, the running log export, the graph windows, the
// suggestion button's tip and the colour dialog's custom colours. The program makes one at start and keeps
// it to the end; a test makes its own, one per test.
//
// While one lives it is the current one: the windows' routing and the
// layer's free commands (uiActions, addTrayIcon, setCellColours, ...) act on
// it. One made while another lives stands in for it until it goes, so a
// test's own state can sit inside the one its test program made.
//
// Threads: the user-interface thread only.
#pragma once

#include <windows.h>

#include <array>

#include "runtime/text.h"
#include "ui/actions.h"
#include "ui/colour_picker.h"
#include "ui/graph_window.h"
#include "ui/host_actions.h"
#include "ui/list_colours.h"
#include "ui/log_export.h"
#include "ui/threshold_suggestion_view.h"
#include "ui/tray.h"

class UiState {
public:
    UiState();
    ~UiState();
    UiState(const UiState&) = delete;
    UiState& operator=(const UiState&) = delete;

    UiActions actions;
    TrayIcon tray;
    ListColours listColours;
    HostEdit hostEdit;
    Text aboutLink;  // the link address of the last opened about window
    GraphWindows graphs;
    LogExportState logExport;
    SuggestionTip suggestionTip;
    std::array<COLORREF, kCustomColours> customColours{};

private:
    UiState* outer_;  // the state current before this one
};

// The current state. Using the layer without one is a runtime error.
UiState& uiState();
