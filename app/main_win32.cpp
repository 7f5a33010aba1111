// Program entry: the platform's start-up, then the program's own.
#include <windows.h>

#include "app/program.h"
#include "runtime/win32/library_search.h"
#include "runtime/win32/runtime_error_box.h"
#include "ui/ui_state.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // First, while only Kernel32 and the C runtime are loaded; a system
    // function that cannot be bound is reported in the runtime error box.
    installRuntimeErrorBox();
    bindSystemLibraries(delayLoadedLibraries());
    UiState ui;  // lives to the end: the process ends inside runProgram
    runProgram();
}
