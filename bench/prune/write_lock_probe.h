// What another connection meets while a background pass writes: a second
// connection tries BEGIN IMMEDIATE without waiting, every millisecond, and
// records each stretch in which every try found the file busy. That stretch
// is what a log INSERT or an outage row would wait. Shared by the lock
// benchmarks of this folder.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "store/sqlite_db.h"

namespace lockbench {

using Clock = std::chrono::steady_clock;

// The most one pass may keep the others out.
constexpr double kTargetMs = 20;
constexpr int kProbeGapMs = 1;

inline double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline void removeFile(const std::string& path) {
    for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::remove((path + extra).c_str());
}

// Every run of busy BEGIN IMMEDIATE tries on a connection of its own, in ms,
// until `done`.
inline std::vector<double> busyStretches(const std::string& path, const std::atomic<bool>& done) {
    SqliteDB probe;
    std::vector<double> stretches;
    if (!probe.open(Text(path)) || !probe.setBusyTimeout(0)) return stretches;
    bool inBusy = false;
    Clock::time_point busySince;
    while (!done.load()) {
        bool busy = false;
        const Clock::time_point tried = Clock::now();
        if (probe.execute("BEGIN IMMEDIATE", busy)) {
            probe.execute("ROLLBACK");
            if (inBusy) stretches.push_back(msBetween(busySince, tried));
            inBusy = false;
        } else if (busy && !inBusy) {
            inBusy = true;
            busySince = tried;
        }
        // A try a millisecond: fine enough for the target, and it leaves
        // the writer's own busy waits a chance at the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeGapMs));
    }
    // A pass that ends while the file is still held counts to its end.
    if (inBusy) stretches.push_back(msBetween(busySince, Clock::now()));
    return stretches;
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// Runs `pass` while the probe watches; the busy stretches it caused.
template <typename Pass>
std::vector<double> holdsDuring(const std::string& path, Pass pass, bool& passed) {
    std::atomic<bool> done{false};
    std::vector<double> stretches;
    std::thread prober([&] { stretches = busyStretches(path, done); });
    passed = pass();
    done = true;
    prober.join();
    return stretches;
}

// "<what> longest write-lock hold: X ms (target <= 20 ms) ok|long".
inline void printLongest(const char* what, const std::vector<double>& stretches) {
    const double longest = percentile(stretches, 1.0);
    const auto over = std::count_if(stretches.begin(), stretches.end(), [](double ms) { return ms > kTargetMs; });
    std::printf("%s write-lock holds met: %zu, p50 %.1f ms, %ld over %.0f ms\n", what, stretches.size(),
                percentile(stretches, 0.5), static_cast<long>(over), kTargetMs);
    std::printf("%s longest write-lock hold: %.1f ms (target <= %.0f ms) %s\n", what, longest, kTargetMs,
                longest <= kTargetMs ? "ok" : "long");
}

}  // namespace lockbench
