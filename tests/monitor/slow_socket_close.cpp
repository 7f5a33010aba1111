#include "tests/monitor/slow_socket_close.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<long long> g_delayMs{0};

using CloseFn = int (*)(int);

// The close the program would have called without this file: the
// sanitizer's interceptor in a sanitized build, else the C library's.
CloseFn nextClose() {
    static const CloseFn next = reinterpret_cast<CloseFn>(dlsym(RTLD_NEXT, "close"));
    return next;
}

bool isSocket(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

SlowSocketCloses::SlowSocketCloses(std::chrono::milliseconds delay) { g_delayMs = delay.count(); }

SlowSocketCloses::~SlowSocketCloses() { g_delayMs = 0; }

extern "C" int close(int fd) {
    const long long delay = g_delayMs.load();
    if (delay > 0 && isSocket(fd)) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return nextClose()(fd);
}
