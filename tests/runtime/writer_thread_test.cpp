// The writers' skeleton: work wakes the thread, the end waits for the work
// there is, and the end cuts a pause short.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "runtime/writer_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLongPauseMs = 60000;
constexpr int kShortPauseMs = 20;
constexpr int kFinishWaitMs = 10000;

// Each piece of work is a round that pauses `pauseMs` after taking it.
struct Writer : WriterThread {
    explicit Writer(int pause) : pauseMs(pause) {}
    void add(int n) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            waiting += n;
        }
        wake();
    }
    bool hasWork() const override { return waiting > 0; }
    void round() override {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            --waiting;
            ++done;
        }
        tried.notify_all();
        const bool full = pause(pauseMs);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            (full ? fullPauses : cutPauses)++;
        }
        tried.notify_all();
    }
    void ended() override { endedCalls++; }

    const int pauseMs;
    int waiting = 0, done = 0, fullPauses = 0, cutPauses = 0;  // under `mutex`
    int endedCalls = 0;                                        // the thread's, read after it ended
};

TEST(WriterThread, TheEndWritesWhatWaitsAndCutsThePausesShort) {
    auto writer = std::make_shared<Writer>(kLongPauseMs);
    ASSERT_TRUE(WriterThread::start(writer));
    writer->add(3);
    {
        std::unique_lock<std::mutex> lock(writer->mutex);
        ASSERT_TRUE(writer->tried.wait_for(lock, std::chrono::milliseconds(kFinishWaitMs),
                                           [&] { return writer->done == 1; }));
    }
    const Clock::time_point asked = Clock::now();
    EXPECT_TRUE(writer->finish(kFinishWaitMs));
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(kFinishWaitMs / 2));  // not a minute's pause
    EXPECT_EQ(writer->done, 3);  // the work still waiting at the end was done
    EXPECT_EQ(writer->cutPauses, 3);
    EXPECT_EQ(writer->fullPauses, 0);
    EXPECT_EQ(writer->endedCalls, 1);
}

// Without an end a pause lasts its time; without work the end is at once.
TEST(WriterThread, APauseLastsItsTimeWhileNoEndIsAsked) {
    auto writer = std::make_shared<Writer>(kShortPauseMs);
    ASSERT_TRUE(WriterThread::start(writer));
    const Clock::time_point added = Clock::now();
    writer->add(2);
    {
        std::unique_lock<std::mutex> lock(writer->mutex);
        ASSERT_TRUE(writer->tried.wait_for(lock, std::chrono::milliseconds(kFinishWaitMs),
                                           [&] { return writer->fullPauses == 2; }));
    }
    EXPECT_GE(Clock::now() - added, std::chrono::milliseconds(2 * kShortPauseMs));
    EXPECT_TRUE(writer->finish(kFinishWaitMs));
    EXPECT_EQ(writer->cutPauses, 0);
    EXPECT_EQ(writer->endedCalls, 1);
}

}  // namespace
