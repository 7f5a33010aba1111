// The Windows half of the runtime, in process under Wine: one thread that is
// the user-interface thread, with the runtime started once (OLE, the owner
// window) as the program starts it.
#include <cstdio>

#include <gtest/gtest.h>

#include "runtime/win32/program.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!startRuntime()) {
        fprintf(stderr, "the runtime did not start\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
