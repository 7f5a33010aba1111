#include "ui/host_dialog.h"

#include <windows.h>

#include "store/host_record.h"
#include "ui/control_templates.h"
#include "ui/integer_edit.h"

namespace {

using namespace HostDlg;

constexpr ControlTemplate label(const char* name, int top, const char* text) {
    return labelControl(name, {48, top, 64, kControlRowHeight}, text);
}
constexpr ControlTemplate edit(const char* name, int top) {
    return plainControl(ControlKind::Edit, name, {112, top, 208, kControlRowHeight}, "");
}
constexpr ControlTemplate integerEdit(const char* name, int top, const char* text) {
    ControlTemplate t = plainControl(ControlKind::IntegerEdit, name, {112, top, 94, kControlRowHeight}, text);
    t.attach = attachIntegerEdit;
    return t;
}
constexpr ControlTemplate colourPicker(const char* name, int top, std::uint32_t colour) {
    ControlTemplate t = plainControl(ControlKind::ColourPicker, name, {212, top, 108, kControlRowHeight});
    t.value = colour;
    return t;
}

// A new host's threshold (non-negative) as its box's first text, made at
// compile time from the one definition of the defaults.
struct DecimalText {
    char digits[12] = {};
};
constexpr DecimalText decimal(std::int32_t n) {
    DecimalText text;
    char reversed[12] = {};
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = 0; i < count; ++i) text.digits[i] = reversed[count - 1 - i];
    return text;
}
constexpr DecimalText kNewTimeTexts[kHostClasses] = {decimal(kNewHostTimes[0]), decimal(kNewHostTimes[1]),
                                                     decimal(kNewHostTimes[2]), decimal(kNewHostTimes[3])};
constexpr std::uint32_t newColour(int i) { return static_cast<std::uint32_t>(kNewHostColours[i]); }

const ControlTemplate kControls[] = {
    label("标签1", 20, "备注名称"),
    edit("编辑框_备注名称", 20),
    label("标签2", 52, "IP/域名"),
    edit("编辑框_通讯地址", 52),
    label("标签5", 84, "网络良好"),
    integerEdit("编辑框_网络良好", 84, kNewTimeTexts[0].digits),
    colourPicker("颜色选择器_网络良好", 84, newColour(0)),
    label("标签4", 116, "网络正常"),
    integerEdit("编辑框_网络正常", 116, kNewTimeTexts[1].digits),
    colourPicker("颜色选择器_网络正常", 116, newColour(1)),
    label("标签7", 148, "网络异常"),
    integerEdit("编辑框_网络异常", 148, kNewTimeTexts[2].digits),
    colourPicker("颜色选择器_网络异常", 148, newColour(2)),
    label("标签6", 180, "连接超时"),
    integerEdit("编辑框_网络超时", 180, kNewTimeTexts[3].digits),
    colourPicker("颜色选择器_网络超时", 180, newColour(3)),
    checkControl("选择框1", {112, 210, 94, kControlRowHeight}, "记录日志"),
    // Never shown: it only carries the host's auto-start value.
    {.name = "选择框2", .kind = ControlKind::CheckBox, .container = 0, .page = -1, .left = 212,
     .top = 210, .width = 108, .height = 24, .text = "立即启动", .visible = false, .value = 1},
    buttonControl("按钮1", {240, 236, 80, 32}, "确 定"),
    // In the free space right of the colour buttons; disabled until the
    // host has history enough (ui/threshold_suggestion_view.h).
    buttonControl("按钮_建议阈值", {326, 84, 60, kControlRowHeight}, "建议阈值"),
    labelControl("标签_建议依据", {48, 242, 186, 20}, ""),
};

// Untitled until opened (host_actions.cpp titles it); fields left out keep
// their defaults (window_template.h), as in the about window.
const WindowTemplate kHostDialog = {
    .width = 400, .height = 320, .escapeCloses = true, .defaultButton = 按钮1,
    .controls = kControls, .controlCount = countOf(kControls),
};

}  // namespace

Window& hostDialog() { return windowOf<kHostDialog>(); }
