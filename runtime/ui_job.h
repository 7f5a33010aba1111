// UiJob: work that must not hold up the user-interface thread (reading a
// database for a report, writing an export) run on a thread of its own,
// whose end is posted back to the user-interface thread, where `done` runs.
// Nobody polls: the job's thread posts kUiJobDoneMessage when the work has
// returned, and the receiver's thread hands the message to deliverUiJob.
// Windows: the receiver is a window of the engine, which delivers the
// message for every window (runtime/win32/window_routing.cpp). Native build:
// a UiQueue, drained by its owner.
//
// Threads: start, running, wait and the destructor belong to the
// user-interface thread, and so does `done`. `work` runs on the job's thread
// and shares nothing with the user-interface thread but what its closure
// holds (hold it by shared_ptr when both sides read it, and synchronise).
// The job's thread keeps its own share of the work: a UiJob destroyed while
// its work still runs (the program's end) leaves the thread to finish or to
// end with the process, and its `done` never runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/ui_post.h"

// The job's end, to the receiver (wParam: the job's hand-off; lParam 0).
constexpr std::uint32_t kUiJobDoneMessage = 0x8022;

class UiJob {
public:
    using Work = std::function<void()>;
    using Done = std::function<void()>;

    UiJob() = default;
    ~UiJob();
    UiJob(const UiJob&) = delete;
    UiJob& operator=(const UiJob&) = delete;

    // Starts `work` on a new thread; `done` runs on the receiver's thread
    // once `work` has returned. False (and nothing runs) when one is already
    // running or the thread could not be started.
    bool start(UiReceiver receiver, Work work, Done done);
    // Started and `done` not yet run. A job whose end could not be posted
    // (the receiver gone) stays running until destroyed.
    bool running() const { return state_ != nullptr; }
    // Waits for the work to return, at most timeoutMs (-1: no limit); true
    // once it has. `done` still comes by the message.
    bool wait(int timeoutMs);

private:
    struct State;
    // What the job's thread hands on: its share of the state, travelling in
    // the message's wParam. Whoever ends up holding it deletes it.
    using HandOff = std::shared_ptr<State>;
    friend void deliverUiJob(std::uintptr_t handOff);
    static int run(std::uintptr_t handOff);

    std::shared_ptr<State> state_;
};

// The receiver's handling of kUiJobDoneMessage: runs the job's `done`
// unless its UiJob has gone meanwhile, and frees the hand-off.
void deliverUiJob(std::uintptr_t handOff);
