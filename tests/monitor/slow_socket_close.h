// Stretches the close of every socket in the test process (the POSIX echo
// handle's socket) while an object of this type lives, so that what a
// thread does just before its last close and what it does just after can
// be told apart from another thread. Native builds only: the test program
// puts its own close() in front of the C library's (and the sanitizers').
#pragma once

#include <chrono>

class SlowSocketCloses {
public:
    explicit SlowSocketCloses(std::chrono::milliseconds delay);
    ~SlowSocketCloses();
    SlowSocketCloses(const SlowSocketCloses&) = delete;
    SlowSocketCloses& operator=(const SlowSocketCloses&) = delete;
};
