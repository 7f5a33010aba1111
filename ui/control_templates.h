// Templates of the plain controls the small windows are built from: placed
// on the window's own client area (no tab page) and shown. Each window keeps
// its layout numbers; these keep what every such control shares, so that a
// window's table reads as its layout.
//
// Compile-time data only; nothing here touches a window.
#pragma once

#include "runtime/win32/window_template.h"

struct ControlBox {
    int left, top, width, height;
};

constexpr ControlTemplate plainControl(ControlKind kind, const char* name, ControlBox box,
                                       const char* text = nullptr) {
    return {.name = name, .kind = kind, .container = 0, .page = -1, .left = box.left, .top = box.top,
            .width = box.width, .height = box.height, .text = text, .visible = true};
}

constexpr ControlTemplate labelControl(const char* name, ControlBox box, const char* text) {
    return plainControl(ControlKind::Label, name, box, text);
}

constexpr ControlTemplate buttonControl(const char* name, ControlBox box, const char* text) {
    return plainControl(ControlKind::Button, name, box, text);
}

constexpr ControlTemplate checkControl(const char* name, ControlBox box, const char* text, bool checked = false) {
    ControlTemplate t = plainControl(ControlKind::CheckBox, name, box, text);
    t.value = checked ? 1u : 0u;
    return t;
}

// The height of a row of edit boxes, date boxes and check boxes.
constexpr int kControlRowHeight = 24;

// A label beside a row of boxes that starts at rowTop: set 4 pixels lower
// and as much shorter, so that its text lines up with the boxes' text.
constexpr ControlTemplate rowLabel(const char* name, int left, int rowTop, int width, const char* text) {
    constexpr int kTextDrop = 4;
    return labelControl(name, {left, rowTop + kTextDrop, width, kControlRowHeight - kTextDrop}, text);
}
