// Loading a library of the system by its full path in the system folder.
// A name alone would be searched for, and the search looks beside the
// executable first: a copy planted there (a download folder, a shared
// program folder) would be loaded in the system's place.
//
// Any thread may call these. Windows only.
#pragma once

#include <windows.h>

// The library's module, with one more reference (the caller frees it, or
// keeps it to the end); null when the system folder lacks it. Its own
// dependencies are looked for from the system folder first.
HMODULE loadSystemLibrary(const char* name);

// The runtime error for a library or export the program needs and cannot
// find: "无法找到指定DLL库文件…". library may be null or "" (not named).
[[noreturn]] void reportMissingExport(const char* library, const char* function);
