#include "history/history_writer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

#include "history/history_periods.h"
#include "runtime/writer_thread.h"
#include "store/sqlite_transaction.h"

struct HistoryWriter::Shared : WriterThread {
    explicit Shared(std::size_t maxRows) : maxBacklogRows(maxRows) {}

    const std::size_t maxBacklogRows;
    HistoryStore store;  // the writer thread's alone once it runs

    // `tried`: a round of writes ended.
    // Under `mutex`:
    std::vector<PeriodRow> backlog;   // oldest first
    std::vector<PeriodRow> inFlight;  // the transaction being written; the writer alone changes it
    std::vector<std::int32_t> forgotten;
    std::vector<std::int32_t> hostIds;
    std::optional<std::vector<OpenPeriodState>> openStates;
    UtcSeconds now = 0;
    std::uint64_t handed = 0, done = 0;  // batches handed over, batches a round has tried
    bool lastWritten = false;

private:
    bool hasWork() const override { return handed != done; }
    void round() override;
    void ended() override { store.close(); }
};

namespace {

using Shared = HistoryWriter::Shared;

// The write lock at once: a transaction never fails half way for a lock
// after having read.
constexpr SqliteTransaction::Lock kWriteLock = SqliteTransaction::Lock::immediate;

// The pause between two transactions of a round, cut short by the end.
void pauseBetweenTransactions(Shared& s, bool& first) {
    if (std::exchange(first, false)) return;
    s.pause(kHistoryPauseBetweenTransactionsMs);
}

// The backlog, a transaction at a time. A transaction that fails puts its
// rows back in front, where they were.
bool writeBacklog(Shared& s, bool& first) {
    for (;;) {
        pauseBetweenTransactions(s, first);
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            if (s.backlog.empty()) return true;
            const auto end = s.backlog.begin() +
                             static_cast<std::ptrdiff_t>(std::min(kHistoryRowsPerTransaction, s.backlog.size()));
            s.inFlight.assign(std::make_move_iterator(s.backlog.begin()), std::make_move_iterator(end));
            s.backlog.erase(s.backlog.begin(), end);
        }
        SqliteTransaction transaction(s.store.database(), kWriteLock);
        const bool written = transaction.begun() && s.store.writeRows(s.inFlight);
        {
            // The commit and the rows leaving the backlog are one step for
            // closedRows(), which reads the file and the backlog as one.
            const std::lock_guard<std::mutex> lock(s.mutex);
            if (written && transaction.commit()) {
                s.inFlight.clear();
            } else {
                s.backlog.insert(s.backlog.begin(), std::make_move_iterator(s.inFlight.begin()),
                                 std::make_move_iterator(s.inFlight.end()));
                s.inFlight.clear();
                trimBacklog(s.backlog, s.maxBacklogRows);
                return false;
            }
        }
        s.store.checkpoint();  // keeps the log's own commits from ever running the copy
    }
}

// After the rows: a host deleted after its last rows were handed over has
// them written and then removed.
bool forgetHosts(Shared& s, bool& first) {
    std::vector<std::int32_t> hosts;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        hosts = s.forgotten;
    }
    for (std::int32_t id : hosts) {
        pauseBetweenTransactions(s, first);
        SqliteTransaction transaction(s.store.database(), kWriteLock);
        if (!transaction.begun() || !s.store.forgetHost(id) || !transaction.commit()) return false;
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.forgotten.erase(std::find(s.forgotten.begin(), s.forgotten.end(), id));
    }
    return true;
}

// Open states come only at start and at the end, while no task logs: one
// transaction, so the kept states are never half replaced.
bool saveOpenStates(Shared& s, bool& first) {
    std::optional<std::vector<OpenPeriodState>> states;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        states = std::exchange(s.openStates, std::nullopt);
    }
    if (!states) return true;
    pauseBetweenTransactions(s, first);
    SqliteTransaction transaction(s.store.database(), kWriteLock);
    if (transaction.begun() && s.store.saveOpenStates(*states) && transaction.commit()) return true;
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.openStates) s.openStates = std::move(states);  // unless newer ones came meanwhile
    return false;
}

// One host's rows of one period kind to prune, and how many more may go
// this round.
struct PruneItem {
    std::int32_t hostId;
    std::size_t kind;
    int left;
};

// Runs prune steps inside the transaction until the items are done or its
// time is up; false on a failure. Advances `next` past the items done.
bool pruneFor(Shared& s, std::vector<PruneItem>& items, std::size_t& next, UtcSeconds now) {
    const auto begun = std::chrono::steady_clock::now();
    do {
        PruneItem& item = items[next];
        const int limit = std::min(kPruneRowsPerStep, item.left);
        const int gone = s.store.pruneRows(item.hostId, item.kind, now, limit);
        if (gone < 0) return false;
        item.left -= gone;
        if (gone < limit || item.left == 0) ++next;
    } while (next < items.size() &&
             std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(kPruneTransactionBudgetMs));
    return true;
}

// The next few hosts' old rows, in transactions that each hold the file at
// most about kPruneTransactionBudgetMs, with the usual pause between them.
bool prune(Shared& s, bool& first) {
    std::vector<std::int32_t> running;
    UtcSeconds now = 0;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        running = s.hostIds;
        now = s.now;
    }
    std::vector<PruneItem> items;
    for (std::int32_t id : s.store.nextPruneHosts(running))
        for (std::size_t kind = 0; kind < kPeriodKinds; ++kind) items.push_back({id, kind, kPruneRowsPerHostAndKind});
    for (std::size_t next = 0; next < items.size();) {
        pauseBetweenTransactions(s, first);
        SqliteTransaction transaction(s.store.database(), kWriteLock);
        if (!transaction.begun() || !pruneFor(s, items, next, now) || !transaction.commit()) return false;
    }
    return true;
}

// One round: everything handed over so far. The first failure ends it
// (the file is busy or full): the rest waits for the next hand-over.
bool writeRound(Shared& s) {
    bool first = true;
    const bool written = writeBacklog(s, first) && forgetHosts(s, first) && saveOpenStates(s, first) &&
                         prune(s, first);
    s.store.checkpoint();
    return written;
}

}  // namespace

void HistoryWriter::Shared::round() {
    std::uint64_t target = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        target = handed;  // every batch handed over so far is in the backlog
    }
    const bool written = writeRound(*this);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = target;
        lastWritten = written && backlog.empty() && forgotten.empty() && !openStates;
    }
    tried.notify_all();
}

HistoryWriter::HistoryWriter(std::size_t maxBacklogRows) : shared_(std::make_shared<Shared>(maxBacklogRows)) {}

HistoryWriter::~HistoryWriter() {
    if (started_) shared_->release();
}

bool HistoryWriter::start(const Text& path) {
    if (started_ || !shared_->store.open(path)) return false;
    if (!WriterThread::start(shared_)) {
        shared_->store.close();
        return false;
    }
    started_ = true;
    return true;
}

bool HistoryWriter::running() const { return started_; }

void HistoryWriter::handOver(HistoryBatch batch) {
    {
        Shared& s = *shared_;
        const std::lock_guard<std::mutex> lock(s.mutex);
        for (std::int32_t id : batch.forgotten) {
            // Rows of a deleted host not yet written need not be.
            s.backlog.erase(std::remove_if(s.backlog.begin(), s.backlog.end(),
                                           [id](const PeriodRow& row) { return row.hostId == id; }),
                            s.backlog.end());
            if (std::find(s.forgotten.begin(), s.forgotten.end(), id) == s.forgotten.end()) s.forgotten.push_back(id);
        }
        if (s.backlog.empty())
            s.backlog = std::move(batch.rows);
        else
            s.backlog.insert(s.backlog.end(), std::make_move_iterator(batch.rows.begin()),
                             std::make_move_iterator(batch.rows.end()));
        trimBacklog(s.backlog, s.maxBacklogRows);
        s.hostIds = std::move(batch.hostIds);
        if (batch.openStates) s.openStates = std::move(batch.openStates);
        s.now = batch.now;
        ++s.handed;
    }
    shared_->wake();
}

bool HistoryWriter::finish(HistoryBatch last, int timeoutMs) {
    handOver(std::move(last));
    if (!started_) return false;
    const bool ended = shared_->finish(timeoutMs);
    started_ = false;
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return ended && shared_->done == shared_->handed && shared_->lastWritten;
}

std::vector<StoredPeriod> HistoryWriter::closedRows(HistoryStore& reader, std::int32_t hostId, int period,
                                                    UtcSeconds from, UtcSeconds to) const {
    const Shared& s = *shared_;
    const std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<StoredPeriod> rows;
    if (reader.isOpen()) rows = reader.rows(hostId, period, from, to);
    for (const std::vector<PeriodRow>* unwritten : {&s.inFlight, &s.backlog})
        for (const PeriodRow& row : *unwritten)
            if (row.hostId == hostId && row.period == period && row.start >= from && row.start < to)
                rows.push_back({row.start, row.figures});
    return rows;
}

bool HistoryWriter::waitWritten(int timeoutMs) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.tried.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&s] { return s.done == s.handed; }) &&
           s.lastWritten;
}

std::size_t HistoryWriter::backlogRows() const {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->backlog.size() + shared_->inFlight.size();
}
