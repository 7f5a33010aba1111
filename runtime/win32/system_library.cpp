#include "runtime/win32/system_library.h"

#include "runtime/runtime_error.h"
#include "runtime/text.h"

namespace {

// The system folder, with its trailing backslash; empty when unknown.
Text systemFolder() {
    char path[MAX_PATH];
    const UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return Text();
    return Text(path) + "\\";
}

}  // namespace

HMODULE loadSystemLibrary(const char* name) {
    const Text folder = systemFolder();
    if (folder.empty()) return nullptr;
    // The altered order looks for the library's own dependencies in its
    // folder first and leaves the executable's folder out; it matters where
    // the process's search cannot be narrowed (library_search.h).
    return LoadLibraryExA((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void reportMissingExport(const char* library, const char* function) {
    Text message = (library && library[0])
                       ? Text("无法找到指定DLL库文件“") + library + "”中的输出命令“" + function + "”"
                       : Text("无法找到指定DLL库文件中的输出命令“") + function + "”";
    raiseRuntimeError(RuntimeError{0, message});
}
