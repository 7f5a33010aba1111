// UiJob: the work runs on a thread of its own, its end comes to the
// receiving thread as one posted message, and `done` runs there, once; a
// job whose owner has gone, or whose end cannot be posted, runs no `done`
// and leaks nothing (the native build runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "runtime/thread.h"
#include "runtime/ui_job.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int kWaitMs = 5000;

// The test thread standing in for the user-interface thread: what is posted
// to it, handed to deliverUiJob as the engine's windows do. Windows: a
// message-only window, so the posts are real PostMessage calls.
class Receiver {
public:
#ifdef _WIN32
    Receiver() : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~Receiver() { DestroyWindow(window_); }
    UiReceiver receiver() const { return reinterpret_cast<UiReceiver>(window_); }
    // Delivers the next job end, waiting up to timeoutMs; false on timeout.
    bool deliverNext(int timeoutMs) {
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeoutMs);
        for (;;) {
            MSG msg;
            if (PeekMessageW(&msg, window_, kUiJobDoneMessage, kUiJobDoneMessage, PM_REMOVE)) {
                deliverUiJob(msg.wParam);
                return true;
            }
            const int left = static_cast<int>(deadline - GetTickCount());
            if (left <= 0) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_POSTMESSAGE);
        }
    }

private:
    HWND window_;
#else
    UiReceiver receiver() { return queue_.receiver(); }
    bool deliverNext(int timeoutMs) {
        UiMessage m;
        if (!queue_.take(m, timeoutMs)) return false;
        EXPECT_EQ(m.message, kUiJobDoneMessage);
        deliverUiJob(m.wParam);
        return true;
    }

private:
    UiQueue queue_;
#endif
};

TEST(UiJob, WorkRunsOnItsOwnThreadAndDoneOnTheReceiversOnceAfterIt) {
    Receiver ui;
    UiJob job;
    const std::uintptr_t uiThread = currentThreadId();
    std::atomic<std::uintptr_t> workThread{0};
    std::atomic<bool> workReturned{false};
    int doneRuns = 0;
    bool doneSawWork = false, doneOnUi = false;
    ASSERT_TRUE(job.start(
        ui.receiver(),
        [&] {
            workThread = currentThreadId();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            workReturned = true;
        },
        [&] {
            ++doneRuns;
            doneSawWork = workReturned;
            doneOnUi = currentThreadId() == uiThread;
        }));
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(job.start(ui.receiver(), [] {}, [] {})) << "one job at a time";
    EXPECT_EQ(doneRuns, 0) << "done waits for the message";
    ASSERT_TRUE(ui.deliverNext(kWaitMs));
    EXPECT_EQ(doneRuns, 1);
    EXPECT_TRUE(doneSawWork);
    EXPECT_TRUE(doneOnUi);
    EXPECT_NE(workThread.load(), uiThread);
    EXPECT_FALSE(job.running());
    EXPECT_FALSE(ui.deliverNext(100)) << "one message per job";
}

TEST(UiJob, DoneMayStartTheNextJob) {
    Receiver ui;
    UiJob job;
    int finished = 0;
    std::function<void()> chain = [&] {
        if (++finished < 3) {
            ASSERT_TRUE(job.start(ui.receiver(), [] {}, chain));
        }
    };
    ASSERT_TRUE(job.start(ui.receiver(), [] {}, chain));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui.deliverNext(kWaitMs)) << i;
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(job.running());
}

// The program's end: the job goes while its work still runs; the work
// keeps what it holds and finishes, its end is delivered to nobody.
TEST(UiJob, AJobGoneBeforeItsEndRunsNoDoneAndItsWorkKeepsItsShare) {
    Receiver ui;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> release{false};
    bool doneRan = false;
    {
        UiJob job;
        ASSERT_TRUE(job.start(
            ui.receiver(),
            [held, &release] {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                *held = 7;
            },
            [&] { doneRan = true; }));
        EXPECT_FALSE(job.wait(20)) << "still working";
    }
    held.reset();
    EXPECT_FALSE(watch.expired()) << "the work's closure still holds it";
    release = true;
    ASSERT_TRUE(ui.deliverNext(kWaitMs));
    EXPECT_FALSE(doneRan);
    EXPECT_TRUE(watch.expired()) << "let go once the work returned";
}

// No receiver (a window gone): the post is refused, the hand-off is freed by
// the job's thread, and the job waits to be let go.
TEST(UiJob, AnEndThatCannotBePostedRunsNoDone) {
    UiJob job;
    bool doneRan = false;
    ASSERT_TRUE(job.start(0, [] {}, [&] { doneRan = true; }));
    EXPECT_TRUE(job.wait(kWaitMs));
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(doneRan);
}

}  // namespace
