// Program entry: the platform's start-up, then the program's own.
#include <windows.h>

#include "app/program.h"
#include "runtime/win32/library_search.h"
#include "ui/ui_state.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    bindSystemLibraries(delayLoadedLibraries());  // first: only Kernel32 and the C runtime are loaded yet
    UiState ui;  // lives to the end: the process ends inside runProgram
    runProgram();
}
