/* A stand-in for a library planted beside the program: copied under the name
   of each library the program or the system's libraries load. Loaded, it
   leaves "<its own file name>.loaded" beside itself. It exports nothing, so
   a program that binds to it does not start either.
   Kernel32 is its only import: a library planted under another system name
   must not depend on that name itself. Built without the C runtime, whose
   start code would pull in more. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH + 8];
        DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            lstrcatW(path, L".loaded");
            HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
        }
    }
    return TRUE;
}
