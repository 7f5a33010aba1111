#include "ui/about_window.h"

#include "ui/banner.h"
#include "ui/control_templates.h"

namespace {

constexpr ControlTemplate label(const char* name, int top, const char* text) {
    return labelControl(name, {20, top, 340, 24}, text);
}

const ControlTemplate kControls[] = {
    {.name = "图片框_图片", .kind = ControlKind::Picture, .container = 0, .page = -1, .left = 0,
     .top = 0, .width = 380, .height = 90, .visible = true, .attach = attachBanner},
    label("标签_程序", 100, "程序"),
    label("标签_作者", 125, "作者"),
    label("标签_其他", 150, "其他"),
    {.name = "标签_网址", .kind = ControlKind::Label, .container = 0, .page = -1, .left = 20,
     .top = 175, .width = 340, .height = 24, .text = "网址", .visible = true, .coloured = true,
     .textColour = 0 | (136 << 8) | (255 << 16), .handCursor = true},
    buttonControl("按钮_确认", {278, 209, 80, 32}, "确认"),
};

// Fields left out keep their defaults (window_template.h): no minimise or
// maximise box, not in the task bar, shown when loaded, no menus.
const WindowTemplate kAboutWindow = {
    .title = "关于", .width = 380, .height = 280, .escapeCloses = true,
    .defaultButton = AboutWin::按钮_确认,
    .controls = kControls, .controlCount = countOf(kControls),
};

}  // namespace

Window& aboutWindow() { return windowOf<kAboutWindow>(); }
