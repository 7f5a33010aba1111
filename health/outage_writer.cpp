#include "health/outage_writer.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/writer_thread.h"
#include "store/sqlite_db.h"

namespace {

// One queued statement: an episode's INSERT or its UPDATE.
struct OutageOp {
    std::uint64_t serial = 0;  // the episode
    bool open = true;
    OutageStart row;  // for the INSERT
    Text end;         // for the UPDATE
    int worst = 0;
};

}  // namespace

struct OutageWriter::Shared : WriterThread {
    explicit Shared(std::size_t maxQueued) : maxQueued(maxQueued) {}

    const std::size_t maxQueued;
    SqliteDB db;                                   // the writer thread's alone once it runs
    std::map<std::uint64_t, std::int64_t> rowIds;  // the writer thread's: open episodes' rows

    // `tried`: a statement was written or given up.
    // Under `mutex`:
    std::deque<OutageOp> queue;  // oldest first; the front is the one being written
    std::uint64_t added = 0;
    Counts counts;

    bool allTried() const { return counts.written + counts.failed + counts.dropped == added; }

private:
    bool hasWork() const override { return !queue.empty(); }
    void round() override;
    void ended() override { db.close(); }
    // Writes one statement; what became of it.
    WriteFailure write(const OutageOp& op);
};

WriteFailure OutageWriter::Shared::write(const OutageOp& op) {
    WriteFailure failure = WriteFailure::other;
    if (op.open) {
        const std::int64_t id = OpenOutage(db, op.row, &failure);
        if (id > 0) rowIds[op.serial] = id;
        return failure;
    }
    auto it = rowIds.find(op.serial);
    if (it == rowIds.end()) return WriteFailure::other;  // its INSERT failed for good: nothing to end
    if (CloseOutage(db, it->second, op.end, op.worst, &failure)) {
        rowIds.erase(it);
        return WriteFailure::none;
    }
    return failure == WriteFailure::none ? WriteFailure::other : failure;  // none: the row is gone
}

void OutageWriter::Shared::round() {
    std::optional<OutageOp> op;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        op = queue.front();
    }
    const WriteFailure failure = write(*op);
    const bool keep = failure == WriteFailure::busy || failure == WriteFailure::full;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        counts.diskFull = failure == WriteFailure::full;
        if (!keep) {
            queue.pop_front();
            ++(failure == WriteFailure::none ? counts.written : counts.failed);
        }
    }
    tried.notify_all();
    if (!keep) return;
    const int retryMs = failure == WriteFailure::full ? kOutageFullRetryMs : kOutageBusyRetryMs;
    // At the end the pause returns at once; the file is still tried, more
    // gently, until the owner's wait gives up and the process ends.
    if (!pause(retryMs)) std::this_thread::sleep_for(std::chrono::milliseconds(kOutageBusyRetryMs));
}

OutageWriter::OutageWriter(std::size_t maxQueued) : shared_(std::make_shared<Shared>(maxQueued)) {}

OutageWriter::~OutageWriter() {
    if (started_) shared_->release();
}

bool OutageWriter::start(const Text& path) {
    Shared& s = *shared_;
    if (started_) return false;
    // Commits without a sync of their own, as the log writer's: killing the
    // program loses nothing committed (WAL).
    if (!s.db.open(path) || !s.db.setBusyTimeout(kOutageWriterBusyWaitMs) ||
        !s.db.execute("PRAGMA synchronous = NORMAL")) {
        s.db.close();
        return false;
    }
    if (!WriterThread::start(shared_)) {
        s.db.close();
        return false;
    }
    started_ = true;
    s.wake();  // for what was queued before
    return true;
}

void OutageWriter::opened(const OutageStart& row) {
    const std::uint64_t serial = nextSerial_++;
    Shared& s = *shared_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        ++s.added;
        if (s.queue.size() >= s.maxQueued) {
            ++s.counts.dropped;
            return;  // not recorded: its close, finding no episode, is dropped too
        }
        s.queue.push_back({serial, true, row, Text(), 0});
    }
    open_[{row.hostId, row.kind}] = serial;
    s.wake();
}

void OutageWriter::closed(std::int32_t hostId, OutageKind kind, const Text& end, int worst) {
    auto it = open_.find({hostId, kind});
    if (it == open_.end()) return;
    Shared& s = *shared_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        ++s.added;
        s.queue.push_back({it->second, false, OutageStart(), end, worst});
    }
    open_.erase(it);
    s.wake();
}

bool OutageWriter::finish(int timeoutMs) {
    if (!started_) return false;
    const bool ended = shared_->finish(timeoutMs);
    started_ = false;
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return ended && shared_->allTried();
}

bool OutageWriter::waitWritten(int timeoutMs) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.tried.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&s] { return s.allTried(); });
}

OutageWriter::Counts OutageWriter::counts() const {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    Counts c = shared_->counts;
    c.waiting = shared_->queue.size();
    return c;
}
