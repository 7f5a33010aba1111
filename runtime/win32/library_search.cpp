#include "runtime/win32/library_search.h"

#include <windows.h>
#include <delayimp.h>

#include <atomic>
#include <cstdio>

#include "runtime/win32/system_library.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32; the headers for Windows 7 may lack it.
constexpr DWORD kSearchSystemFolder = 0x00000800;
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

std::atomic<bool> g_searchRestricted{false};

// Libraries that system libraries bind late, by name (a forward, a delay
// load of their own). Windows looks for those where the process's search
// says; Wine, and Windows 7 without the update, look beside the executable
// first. Loaded here from the system folder beforehand, and kept to the
// end: a library already loaded is never looked for again.
const char* const kBoundLateBySystem[] = {
    "iphlpapi.dll",  // ICMP.DLL forwards every function here
    "msimg32.dll",   // list and image drawing: TransparentBlt, AlphaBlend
    "msxml3.dll",    // the cell colours' XML document; Wine's msxml.dll forwards here
};

// Windows 8 and later have SetDefaultDllDirectories, Windows 7 only with
// KB2533623: looked up, since an import of it would keep the program from
// starting there at all.
void restrictDefaultSearch() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault && setDefault(kSearchSystemFolder)) return;
    SetDllDirectoryW(L"");
}

void restrictLibrarySearch() {
    if (!g_searchRestricted.exchange(true)) restrictDefaultSearch();
}

const char* importedName(PDelayLoadInfo info, char (&ordinal)[16]) {
    if (info->dlp.fImportByName) return info->dlp.szProcName;
    std::snprintf(ordinal, sizeof ordinal, "#%lu", static_cast<unsigned long>(info->dlp.dwOrdinal));
    return ordinal;
}

// The delay-load helper's notifications: a library about to be loaded is
// loaded here, from the system folder, after the search has been narrowed
// (a call made before the entry routine, from a static constructor, is
// covered too).
FARPROC WINAPI onDelayLoadNote(unsigned note, PDelayLoadInfo info) {
    if (note != dliNotePreLoadLibrary) return nullptr;
    restrictLibrarySearch();
    return reinterpret_cast<FARPROC>(loadSystemLibrary(info->szDll));
}

// A system library or function that cannot be had ends the program with the
// runtime error a late-bound call reports, instead of an unexplained fault.
FARPROC WINAPI onDelayLoadFailure(unsigned note, PDelayLoadInfo info) {
    (void)note;  // a library or one of its functions: the report names both
    char ordinal[16];
    reportMissingExport(info->szDll, importedName(info, ordinal));
}

}  // namespace

// The delay-load helper of MinGW-w64's runtime: binds one import slot.
extern "C" FARPROC WINAPI __delayLoadHelper2(const ImgDelayDescr* library, FARPROC* slot);

// The helper reads these (delayimp.h); set at compile time, they are in
// force before any code runs.
PfnDliHook __pfnDliNotifyHook2 = onDelayLoadNote;
PfnDliHook __pfnDliFailureHook2 = onDelayLoadFailure;

void bindSystemLibraries(DelayLoadedLibraries libraries) {
    restrictLibrarySearch();
    for (const char* name : kBoundLateBySystem) loadSystemLibrary(name);
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    for (std::size_t i = 0; i < libraries.count; ++i) {
        const ImgDelayDescr* library = libraries.descriptors[i];
        // The binder's own layout: addresses relative to the image (dlltool
        // writes no other kind).
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->rvaINT);
        auto* slots = reinterpret_cast<FARPROC*>(base + library->rvaIAT);
        for (std::size_t k = 0; names[k].u1.AddressOfData != 0; ++k) __delayLoadHelper2(library, &slots[k]);
    }
}
