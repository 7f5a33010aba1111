// WriterThread: the skeleton of a background writer (the history's, the
// log's): a thread of its own that sleeps until work comes or the end is
// asked, runs a round of work at a time, and ends once the end is asked
// and no work is left. Its pauses (between transactions, before trying a
// busy file again) wait on a StopEvent, so the end cuts every one of them
// short; nothing polls a flag between sleeps.
//
// A writer derives its shared block from WriterThread and fills in
// hasWork() and round(). The block is held through a shared_ptr by the
// owner and by the thread, so a writer that outlives its owner (finish
// timed out at the program's end) uses no freed memory.
//
// Threads: start(), finish() and release() from the owner's thread; wake()
// and askEnd() from any; hasWork(), round(), ended() and pause() run on the
// writer thread. `mutex` guards `ending` and whatever the writer adds.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "runtime/stop_event.h"
#include "runtime/thread.h"

class WriterThread {
public:
    WriterThread() = default;
    virtual ~WriterThread() = default;
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    // Starts the thread on `self` (the block itself). False when no thread
    // could be started.
    static bool start(const std::shared_ptr<WriterThread>& self);
    // Wakes the thread to look for work; call after adding work under `mutex`.
    void wake() { wake_.notify_one(); }
    // Asks the end: the thread finishes the work there is and ends; every
    // pause under way or to come returns at once.
    void askEnd();
    // Asks the end and waits for the thread at most timeoutMs; true when it
    // ended. The handle is closed either way.
    bool finish(int timeoutMs);
    // Asks the end without waiting and lets the thread run on alone.
    void release();

    // Writer thread: waits timeoutMs; false, at once, when the end is asked.
    bool pause(int timeoutMs);

    mutable std::mutex mutex;
    std::condition_variable tried;  // for the writer's own "work was tried" waits

protected:
    // Under `mutex`: whether work waits.
    virtual bool hasWork() const = 0;
    // Outside `mutex`: one round of work.
    virtual void round() = 0;
    // The thread's last act, once the end was asked and no work is left.
    virtual void ended() {}

private:
    static int main(std::uintptr_t argument);
    // Sleeps until work waits or the end is asked; false at the end with no
    // work left.
    bool waitForWork();

    std::condition_variable wake_;
    StopEvent stop_;
    bool ending_ = false;     // under `mutex`
    ThreadHandle thread_ = 0;  // the owner's
};
