#include "ui/host_actions.h"

#include "monitor/host_address.h"
#include "monitor/host_list.h"
#include "monitor/monitor_context.h"
#include "monitor/running_tasks.h"
#include "monitor/task_control.h"
#include "runtime/lock_guard.h"
#include "runtime/win32/list_view_commands.h"
#include "runtime/win32/message_box.h"
#include "store/sqlite_db.h"
#include "store/statements.h"
#include "ui/actions.h"
#include "ui/host_dialog.h"
#include "ui/host_form.h"
#include "ui/host_text.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace {

const char* const kDeleteFailed = "删除失败";

HostEdit& edit() { return uiState().hostEdit; }

::Unit hostList() { return unitOf(mainWindow(), MainWin::超级列表框_通讯); }

// The first selected row, -1 when none.
int currentRow() {
    Value v = getProperty(hostList(), Property::FirstSelected);
    const std::int32_t* row = std::get_if<std::int32_t>(&v);
    return row ? *row : -1;
}

// Opens the dialog, or brings the open one to the front with its fields as
// they are, and titles it.
bool openHostDialog(const char* title) {
    if (!loadWindow(hostDialog(), &mainWindow())) return false;
    setProperty(unitOf(hostDialog()), Property::Title, Text(title));
    return true;
}

void writeHostRow(int row, const HostForm& form) {
    setItemText(hostList(), row, kNameColumn, form.name);
    setItemText(hostList(), row, kAddressColumn, form.address);
    setItemText(hostList(), row, kRecordingColumn, RecordingText(form.record));
}

void controlEveryTask(TaskOperation operation) {
    ::Unit list = hostList();
    for (int row = 0, n = itemCount(list); row < n; ++row) TaskControl(itemData(list, row), operation);
}

void controlCurrentTask(TaskOperation operation) {
    int row = currentRow();
    if (row < 0) return;  // no host has id 0: TaskControl would do nothing anyway
    TaskControl(itemData(hostList(), row), operation);
}

// Why the dialog's values cannot be saved; nullptr when they can. A stored
// value the user left as it was passes unchecked: a host saved before these
// rules (or by another program) still saves and runs as it did.
const char* saveProblem(const HostForm& form) {
    // Before the address rules: "主机😀" would read as "主机?", refused as
    // a malformed address when the user's fault is the character.
    switch (lostHostText()) {
    case LostText::name: return "名称中含有无法识别的字符";
    case LostText::address: return "地址中含有无法识别的字符";
    case LostText::none: break;
    }
    const HostForm* loaded = edit().hostId > 0 ? &edit().loaded : nullptr;
    // The column would keep it whole while the list cut it: the user shortens it.
    if (!(loaded && form.name == loaded->name) && form.name.size() > kHostTextBytes) return "名称过长";
    if (!(loaded && form.address == loaded->address) && !IsMonitorableAddress(form.address))
        return "地址格式不正确";
    for (int i = 0; i < kHostClasses; ++i) {
        const bool kept = loaded && form.time[i] == loaded->time[i];
        if (!form.timeIsNumber[i] || !(kept || IsValidThreshold(form.time[i]))) return "阈值应在 0 到 60000 之间";
    }
    return nullptr;
}

// The stored texts the dialog showed with "?" and the user left as shown.
KeptTexts keptTexts(const HostForm& form) {
    const HostEdit& e = edit();
    if (e.hostId <= 0) return {};
    return {!e.loaded.stored.name && form.name == e.loaded.name,
            !e.loaded.stored.address && form.address == e.loaded.address};
}

}  // namespace

int editedHost() { return edit().hostId; }

std::vector<int> listedHosts() {
    std::vector<int> ids;
    ::Unit list = hostList();
    for (int row = 0, n = itemCount(list); row < n; ++row) ids.push_back(itemData(list, row));
    return ids;
}

int selectedHost() {
    const int row = currentRow();
    return row < 0 ? 0 : itemData(hostList(), row);
}

void addHost() {
    edit().hostId = 0;
    if (openHostDialog("添加") && uiActions().hostDialogShown) uiActions().hostDialogShown(0);
}

void editHost(SqliteDB& db) {
    int row = currentRow();
    if (row < 0) return;
    int id = itemData(hostList(), row);
    if (!openHostDialog("修改记录")) return;
    edit().hostId = id;
    edit().loaded = HostForm();  // never another host's values, should the load fail
    HostForm form;
    const bool loaded = loadHostForm(db, id, form);
    edit().loaded = form;  // what a save compares with; nothing when the host is gone
    if (loaded) writeHostForm(form);
    if (uiActions().hostDialogShown) uiActions().hostDialogShown(id);
}

void saveHost(SqliteDB& db) {
    HostForm form = readHostForm();
    // The dialog stays open with what was typed, for the user to correct.
    if (const char* problem = saveProblem(form)) {
        messageBox(problem, BoxFlags::Error, "信息：", mainWindow().handle());
        return;
    }
    int id = edit().hostId;
    // A save the file refuses (read-only, held by another program) keeps
    // the dialog and its values: the list and the task stay as stored.
    const int stored = static_cast<int>(storeHostForm(db, id, form, keptTexts(form)));
    if (stored <= 0) {
        messageBox("保存失败", BoxFlags::Error, "信息：", mainWindow().handle());
        return;
    }
    const bool adding = id <= 0;
    id = stored;
    const int row = adding ? insertItem(hostList(), -1, form.name, -1, 0, id) : findItemByData(hostList(), id);
    TaskControl(id, taskStart);
    if (row >= 0) writeHostRow(row, form);
    destroyWindow(hostDialog());
}

namespace {

enum class Deletion { done, taskWentOn, refused };

// Stops the host's task and deletes its row from the file. A task that went
// on would probe and log a host no row shows, so its row stays; the file
// may refuse the delete (read-only, held by another program).
Deletion deleteHost(SqliteDB& db, int id) {
    // Under the log lock, as every write of this connection is: the log
    // writer's transaction never holds the file while the host row goes.
    const LockGuard logLock(monitorLogLock());
    TaskControl(id, taskStop);
    if (runningTasks().isRunning(id)) return Deletion::taskWentOn;
    return db.execute(HostDeleteSql(id)) ? Deletion::done : Deletion::refused;
}

}  // namespace

void deleteHosts(SqliteDB& db) {
    ::Unit list = hostList();
    std::vector<int> gone;
    bool refused = false;
    for (int row : selectedItems(list)) {
        const int id = itemData(list, row);
        const bool wasRunning = runningTasks().isRunning(id);
        const Deletion deletion = deleteHost(db, id);
        if (deletion == Deletion::taskWentOn) continue;
        if (deletion == Deletion::refused) {
            // Still in the file, so still listed, and running as it was.
            if (wasRunning) TaskControl(id, taskStart);
            refused = true;
            continue;
        }
        if (uiActions().hostDeleted) uiActions().hostDeleted(id);
        gone.push_back(row);
    }
    // Each deletion moves the later rows up by one.
    for (size_t j = 0; j < gone.size(); ++j) deleteItem(list, gone[j] - static_cast<int>(j));
    if (refused) messageBox(kDeleteFailed, BoxFlags::Error, "信息：", mainWindow().handle());
}

void startAllTasks() { controlEveryTask(taskStart); }
void stopAllTasks() { controlEveryTask(taskStop); }
void startSelectedTask() { controlCurrentTask(taskStart); }
void stopSelectedTask() { controlCurrentTask(taskStop); }
