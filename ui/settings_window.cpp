#include "ui/settings_window.h"

#include <windows.h>

#include "health/health_settings.h"
#include "ui/control_templates.h"

namespace {

using namespace SettingsWin;

constexpr int kLabelLeft = 24, kLabelWidth = 120, kEditLeft = 148, kEditWidth = 64;

constexpr ControlTemplate check(const char* name, int top, const char* text) {
    return checkControl(name, {kLabelLeft, top, 240, kControlRowHeight}, text);
}
// Digits only from the keyboard; a pasted text is checked on "确定".
constexpr ControlTemplate count(const char* name, int top) {
    ControlTemplate t = plainControl(ControlKind::Edit, name, {kEditLeft, top, kEditWidth, kControlRowHeight}, "");
    t.style = ES_NUMBER;
    return t;
}
constexpr ControlTemplate button(const char* name, int left, const char* text) {
    return buttonControl(name, {left, 232, 80, 30}, text);
}

// In the order Tab walks: the units are the template's order.
const ControlTemplate kControls[] = {
    check("选择框_启用提醒", 16, "启用提醒"),
    rowLabel("标签_失败次数", kLabelLeft, 50, kLabelWidth, boundsOf(HealthCount::downAfter).label),
    count("编辑框_失败次数", 50),
    rowLabel("标签_恢复次数", kLabelLeft, 82, kLabelWidth, boundsOf(HealthCount::upAfter).label),
    count("编辑框_恢复次数", 82),
    rowLabel("标签_延迟次数", kLabelLeft, 114, kLabelWidth, boundsOf(HealthCount::highAfter).label),
    count("编辑框_延迟次数", 114),
    rowLabel("标签_延迟说明", kEditLeft + kEditWidth + 8, 114, 100, "0 为不提醒"),
    check("选择框_声音提醒", 148, "声音提醒"),
    check("选择框_开机运行", 180, "开机自动运行"),
    button("按钮_确定", 128, "确定"),
    button("按钮_取消", 216, "取消"),
};

// Fields left out keep their defaults (window_template.h), as in the about
// window: no minimise or maximise box, not in the task bar, no menus.
const WindowTemplate kSettingsWindow = {
    .title = "设置", .width = 340, .height = 310, .escapeCloses = true, .defaultButton = 按钮_确定,
    .controls = kControls, .controlCount = countOf(kControls),
};

}  // namespace

Window& settingsWindow() { return windowOf<kSettingsWindow>(); }
