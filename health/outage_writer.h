// OutageWriter: the `outage` table's rows, written by a thread of its own on
// a connection of its own, so that no episode is lost to a busy file
// (another program, a history transaction, the log upkeep's ANALYZE) or a
// full disk. Each opening and closing of an episode waits in a queue, in
// order, until it is written: a busy file is tried again kOutageBusyRetryMs
// later, a full disk kOutageFullRetryMs later, for as long as it takes. A
// statement SQLite refuses for any other reason (a read-only or damaged
// file) is counted failed and not tried again; the close of a row whose
// INSERT failed so goes with it.
//
// An episode's close names it by host and kind, as the health layer does;
// the row id its INSERT got stays the writer thread's.
//
// The program's end writes what waits, before the database closes
// (finish()); a file still busy or full past the wait keeps the rows open,
// and the next start closes them at the host's last monitored time
// (RepairOpenOutages).
//
// Threads: opened(), closed(), start(), finish() and counts() from the
// owner's thread (the user-interface thread); waitWritten() from any. What
// the two threads share lives in a block both hold, so a writer that
// outlives its owner (finish timed out) uses no freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "runtime/text.h"
#include "store/outage_table.h"

// Shorter than any wait a user would notice, long enough that a file held
// by another program is not hammered.
inline constexpr int kOutageBusyRetryMs = 50;
// A full disk frees up at a person's pace.
inline constexpr int kOutageFullRetryMs = 1000;
// Each statement waits this long inside SQLite for another's write lock:
// longer than the program's own transactions hold the file.
inline constexpr int kOutageWriterBusyWaitMs = 50;
// Openings waiting at most (a few MB): far more than 2,000 hosts flapping
// through ten minutes of a full disk write. Past it a new episode is not
// recorded (nor its close), and counted.
inline constexpr std::size_t kMaxQueuedOutageWrites = 100000;

class OutageWriter {
public:
    explicit OutageWriter(std::size_t maxQueued = kMaxQueuedOutageWrites);
    ~OutageWriter();  // asks the thread to end; does not wait
    OutageWriter(const OutageWriter&) = delete;
    OutageWriter& operator=(const OutageWriter&) = delete;

    // Opens the writer's connection to `path` (an existing database file
    // with the `outage` table) and starts the thread; false when either
    // failed. Writes queued before are kept and written once it runs.
    bool start(const Text& path);

    // An episode began: its row's INSERT is queued.
    void opened(const OutageStart& row);
    // The open episode of this host and kind ended: its row's UPDATE is
    // queued. Nothing when no such episode is open.
    void closed(std::int32_t hostId, OutageKind kind, const Text& end, int worst);

    // Takes no more, writes what waits (trying a busy or full file again as
    // usual) and ends the thread, waiting at most timeoutMs. True when the
    // thread ended with everything written or counted failed.
    bool finish(int timeoutMs);

    // Waits until everything queued so far was written or counted failed,
    // at most timeoutMs; for tests.
    bool waitWritten(int timeoutMs);

    struct Counts {
        std::uint64_t written = 0;  // statements committed
        std::uint64_t failed = 0;   // refused other than busy or full
        std::uint64_t dropped = 0;  // past the queue's cap
        std::size_t waiting = 0;    // queued, the one being written included
        bool diskFull = false;      // the last try found the disk full
    };
    Counts counts() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    // The owner's: the episode now open for each host and kind, by serial.
    std::map<std::pair<std::int32_t, OutageKind>, std::uint64_t> open_;
    std::uint64_t nextSerial_ = 1;
    bool started_ = false;
};
