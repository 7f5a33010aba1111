// The program's system libraries come from the system folder only, never
// from beside the executable, where anyone who can write that folder (a
// download folder, a shared program folder) could plant a copy.
//
// The program imports only Kernel32 and the C runtime at load time, both
// known to the system and mapped from its own copies; every other system
// library is delay-loaded (runtime/CMakeLists.txt). The first load narrows the
// process's default library search to the system folder, so that the
// libraries those load by name come from there too, then loads the library
// by its full path there. Where the system lacks that narrowing (Windows 7
// without KB2533623) only the current folder leaves the search; the
// libraries named at start are found by full path all the same.
//
// Windows only.
#pragma once

#include <cstddef>

struct ImgDelayDescr;  // delayimp.h

// The executable's delay-load descriptors, one per system library.
struct DelayLoadedLibraries {
    const ImgDelayDescr* const* descriptors;
    std::size_t count;
};

// Defined in the executable by the build (runtime/CMakeLists.txt), from the
// list of delay-loaded libraries.
DelayLoadedLibraries delayLoadedLibraries();

// Called first in the entry routine, on the only thread, before any window
// or other thread exists: binds every delay-loaded function of the program
// now, so none is bound later by two threads at once, and a missing one is
// a runtime error at start rather than in the middle of the run.
void bindSystemLibraries(DelayLoadedLibraries libraries);
