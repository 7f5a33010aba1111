#include "runtime/writer_thread.h"

#include <chrono>
#include <thread>
#include <utility>

bool WriterThread::start(const std::shared_ptr<WriterThread>& self) {
    auto* held = new std::shared_ptr<WriterThread>(self);
    if (startThread(main, reinterpret_cast<std::uintptr_t>(held), &self->thread_)) return true;
    delete held;
    return false;
}

int WriterThread::main(std::uintptr_t argument) {
    const std::unique_ptr<std::shared_ptr<WriterThread>> held(
        reinterpret_cast<std::shared_ptr<WriterThread>*>(argument));
    WriterThread& w = **held;
    while (w.waitForWork()) w.round();
    w.ended();
    return 0;
}

bool WriterThread::waitForWork() {
    std::unique_lock<std::mutex> lock(mutex);
    wake_.wait(lock, [this] { return ending_ || hasWork(); });
    return hasWork();
}

void WriterThread::askEnd() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ending_ = true;
    }
    stop_.set();
    wake_.notify_all();
}

bool WriterThread::finish(int timeoutMs) {
    askEnd();
    const bool ended = waitThread(thread_, timeoutMs);
    closeThreadHandle(std::exchange(thread_, 0));
    return ended;
}

void WriterThread::release() {
    askEnd();
    closeThreadHandle(std::exchange(thread_, 0));
}

bool WriterThread::pause(int timeoutMs) {
    switch (stop_.wait(timeoutMs)) {
    case StopEvent::Wait::signalled:
        return false;
    case StopEvent::Wait::timedOut:
        return true;
    case StopEvent::Wait::failed:
        break;
    }
    // No event from the system: a plain sleep, which the end cannot cut.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return true;
}
