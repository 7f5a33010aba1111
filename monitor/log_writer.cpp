#include "monitor/log_writer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "monitor/log_write.h"
#include "monitor/monitor_context.h"
#include "runtime/lock_guard.h"
#include "runtime/writer_thread.h"
#include "store/sqlite_db.h"
#include "store/sqlite_transaction.h"

struct LogWriter::Shared : WriterThread {
    explicit Shared(std::size_t maxRows) : maxQueuedRows(maxRows) {}

    std::size_t maxQueuedRows;  // under `mutex`
    SqliteDB db;  // the writer thread's alone once it runs

    // `tried`: a transaction ended.
    // Under `mutex`:
    std::deque<Text> queue;  // oldest first
    std::size_t inFlight = 0;  // rows of the transaction being written
    std::uint64_t added = 0;
    Counts counts;
    bool taking = false;  // add() takes rows

private:
    bool hasWork() const override { return !queue.empty(); }
    void round() override;
    void ended() override { db.close(); }
    std::chrono::steady_clock::time_point lastCheckpoint = std::chrono::steady_clock::now();  // the writer thread's
};

namespace {

using Shared = LogWriter::Shared;
using Clock = std::chrono::steady_clock;

bool allTried(const Shared& s) { return s.counts.written + s.counts.failed + s.counts.dropped == s.added; }

// Past the cap the oldest rows go: under `mutex`.
void trimQueue(Shared& s) {
    while (s.queue.size() > s.maxQueuedRows) {
        s.queue.pop_front();
        ++s.counts.dropped;
    }
}

enum class Outcome { done, busy, full };

// What became of a transaction's rows: written, refused (each counted), or
// kept for another try (busy file, full disk).
struct TransactionResult {
    std::uint64_t written = 0, failed = 0;
    Outcome outcome = Outcome::done;
};

bool keeps(WriteFailure failure) { return failure == WriteFailure::busy || failure == WriteFailure::full; }

TransactionResult writeRows(SqliteDB& db, const std::vector<Text>& rows) {
    TransactionResult r;
    // The file's write lock now, or busy now; a commit that fails is
    // rolled back as the block ends.
    SqliteTransaction transaction(db, SqliteTransaction::Lock::immediate);
    WriteFailure failure = transaction.failure();
    if (transaction.begun()) {
        for (const Text& row : rows) {
            if (db.execute(row, failure)) {
                ++r.written;
            } else if (keeps(failure)) {
                break;  // the rest would fail alike: all are tried again
            } else {
                ++r.failed;
            }
        }
        if (!keeps(failure)) failure = transaction.commit() ? WriteFailure::none : transaction.failure();
    }
    if (keeps(failure)) return {0, 0, failure == WriteFailure::busy ? Outcome::busy : Outcome::full};
    if (failure != WriteFailure::none) return {0, rows.size(), Outcome::done};  // the begin or commit refused
    return r;
}

// Writes the oldest queued rows in one transaction. The rows leave the
// queue under the log lock: dropQueued() (under it too) never finds them
// half written. A busy file or a full disk puts them back in front, where
// they were.
Outcome writeTransaction(Shared& s) {
    const LockGuard logLock(monitorLogLock());  // not yet made (0) or already deleted: no lock
    std::vector<Text> rows;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        const std::size_t n = std::min(kLogRowsPerTransaction, s.queue.size());
        rows.assign(std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.begin() + n));
        s.queue.erase(s.queue.begin(), s.queue.begin() + n);
        s.inFlight = n;
    }
    if (rows.empty()) return Outcome::done;
    const TransactionResult r = writeRows(s.db, rows);
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.inFlight = 0;
    if (r.outcome == Outcome::full) s.counts.diskFull = true;
    if (r.outcome == Outcome::done) s.counts.diskFull = false;
    if (r.outcome != Outcome::done) {
        s.queue.insert(s.queue.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        trimQueue(s);  // rows added meanwhile were capped without these
        return r.outcome;
    }
    s.counts.written += r.written;
    s.counts.failed += r.failed;
    return Outcome::done;
}

}  // namespace

void LogWriter::Shared::round() {
    const Outcome outcome = writeTransaction(*this);
    tried.notify_all();
    if (Clock::now() - lastCheckpoint >= std::chrono::milliseconds(kLogCheckpointIntervalMs)) {
        db.execute("PRAGMA wal_checkpoint(PASSIVE)");  // copies what it can, waits for no one
        lastCheckpoint = Clock::now();
    }
    // At the end a busy file is tried again at once; a full disk is given
    // the owner's wait in steps, not a spin.
    if (outcome == Outcome::busy) pause(kLogBusyRetryMs);
    if (outcome == Outcome::full && !pause(kLogFullRetryMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(kLogBusyRetryMs));
}

LogWriter::LogWriter(std::size_t maxQueuedRows) : shared_(std::make_shared<Shared>(maxQueuedRows)) {}

LogWriter::~LogWriter() {
    if (!started_) return;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->taking = false;
    }
    shared_->release();
}

bool LogWriter::start(const Text& path) {
    Shared& s = *shared_;
    if (started_) return false;
    // The copy back into the file is the writer's own checkpoint's, never a commit's.
    if (!s.db.open(path) || !s.db.setBusyTimeout(kLogWriterBusyWaitMs) ||
        !s.db.execute("PRAGMA synchronous = NORMAL") || !s.db.execute("PRAGMA wal_autocheckpoint = 0")) {
        s.db.close();
        return false;
    }
    if (!WriterThread::start(shared_)) {
        s.db.close();
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.taking = true;
    }
    started_ = true;
    return true;
}

bool LogWriter::add(Text insertSql) {
    Shared& s = *shared_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.taking) return false;
        s.queue.push_back(std::move(insertSql));
        ++s.added;
        trimQueue(s);
    }
    s.wake();
    return true;
}

void LogWriter::dropQueued() {
    Shared& s = *shared_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.counts.dropped += s.queue.size();
        s.queue.clear();
    }
    s.tried.notify_all();
}

bool LogWriter::finish(int timeoutMs) {
    if (!started_) return false;
    Shared& s = *shared_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.taking = false;
    }
    const bool ended = s.finish(timeoutMs);
    started_ = false;
    const std::lock_guard<std::mutex> lock(s.mutex);
    return ended && allTried(s);
}

void LogWriter::setMaxQueuedRows(std::size_t rows) {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->maxQueuedRows = rows;
    trimQueue(*shared_);
}

bool LogWriter::waitWritten(int timeoutMs) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.tried.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&s] { return allTried(s); });
}

LogWriter::Counts LogWriter::counts() const {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    Counts c = shared_->counts;
    c.queued = shared_->queue.size() + shared_->inFlight;
    return c;
}
