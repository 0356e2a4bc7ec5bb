/*
 * Gathers document writes into batches and takes each batch through one chain. give() queues an
 * operation, startBatch() moves the queue into batch_ and asks for the lock if a change is in it,
 * ready() runs the writers and asks for a commit, and finish() gives the lock back and tells the
 * callers. hold_ is the number of the batch under way, 0 when idle; what is given meanwhile waits
 * in queue_ for the next batch.
 */
#include "backends/desktop/synced_storage.h"

#include <algorithm>

namespace backends::desktop {

using pollora::engine::platform::DocumentWrite;
using pollora::engine::platform::DocumentWriter;
using pollora::engine::platform::WriteOutcome;

namespace {
void addOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}
}  // namespace

// The runtime and the sync are kept by reference and must outlive this object.
SyncedStorage::SyncedStorage(pollora::engine::Runtime& runtime, DocumentSync& sync,
                             std::filesystem::path documents, std::filesystem::path resources)
    : runtime_(runtime),
      sync_(sync),
      documents_(std::move(documents)),
      resources_(std::move(resources)) {}

SyncedStorage::~SyncedStorage() {
  // A lock still held would keep every other page from changing the documents.
  if (hold_ != 0 && locked_) sync_.release(hold_, {});
}

void SyncedStorage::write(std::string name, DocumentWriter writer,
                          std::function<void(WriteOutcome)> done) {
  give({std::move(name), std::move(writer), std::move(done), false});
}

void SyncedStorage::change(std::string name, DocumentWriter change,
                           std::function<void(WriteOutcome)> done) {
  give({std::move(name), std::move(change), std::move(done), true});
}

void SyncedStorage::onChangedElsewhere(std::function<void(const std::string&)> listener) {
  listener_ = std::move(listener);
}

void SyncedStorage::changedElsewhere(const std::string& name) {
  if (listener_) listener_(name);
}

void SyncedStorage::give(Op op) {
  queue_.push_back(std::move(op));
  // At the next turn, so that what is given together goes together.
  if (hold_ == 0 && !startQueued_) queueStart();
}

void SyncedStorage::queueStart() {
  startQueued_ = true;
  runtime_.post([this, w = life_.watch()] {
    if (w.expired()) return;
    startQueued_ = false;
    startBatch();
  });
}

void SyncedStorage::armLimit() {
  // One timer serves both waits and starts again for the commit, so a locked batch may take up to
  // 10 s for the lock and 10 s more for the commit.
  runtime_.cancel(limit_);
  limit_ = runtime_.after(
      kSyncLimitMs, [this] { finish(false); }, life_.watch());
}

void SyncedStorage::startBatch() {
  if (hold_ != 0 || queue_.empty()) return;
  // Numbers are not reused: after hold 3 times out, its late answer does not match hold 4 and is
  // dropped.
  hold_ = ++lastHold_;
  batch_.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  std::vector<std::string> changed;
  for (const Op& op : batch_)
    if (op.change) addOnce(changed, op.name);
  locked_ = !changed.empty();
  if (!locked_) {
    // Plain writes need no lock, so the writers run at once.
    ready(hold_, true);
    return;
  }
  armLimit();
  const uint64_t hold = hold_;
  sync_.acquire(hold, changed, [this, hold, w = life_.watch()](bool ok) {
    if (!w.expired()) ready(hold, ok);
  });
}

void SyncedStorage::ready(uint64_t hold, bool ok) {
  if (hold != hold_) return;
  std::vector<std::string> written;
  for (Op& op : batch_) {
    // A change made from a document that could not be read would write over what it holds.
    op.did =
        (op.change && !ok) || !op.writer ? DocumentWrite::Failed : op.writer(documents_ / op.name);
    // Dropping the writer frees what it captured before the wait for the commit.
    op.writer = nullptr;
    if (op.did == DocumentWrite::Written) addOnce(written, op.name);
  }
  // Nothing to commit is no failure by itself: finish() still judges each operation by what its
  // writer did.
  if (written.empty()) {
    finish(true);
    return;
  }
  armLimit();
  sync_.commit(hold, written, [this, hold, w = life_.watch()](bool ok) {
    if (!w.expired()) committed(hold, ok);
  });
}

void SyncedStorage::committed(uint64_t hold, bool ok) {
  if (hold == hold_) finish(ok);
}

void SyncedStorage::finish(bool committed) {
  if (hold_ == 0) return;
  runtime_.cancel(limit_);
  limit_ = 0;
  // The batch moves to a local and hold_ is cleared before the callbacks run, so a callback that
  // calls write() queues for a new batch and leaves this one alone.
  std::vector<Op> batch = std::move(batch_);
  batch_.clear();
  if (locked_) {
    std::vector<std::string> changed;
    for (const Op& op : batch)
      if (committed && op.change && op.did == DocumentWrite::Written) addOnce(changed, op.name);
    sync_.release(hold_, changed);
  }
  hold_ = 0;
  locked_ = false;
  for (Op& op : batch) {
    // What was written and not committed is not kept, though the folder's copy holds it.
    const bool kept =
        op.did == DocumentWrite::Unchanged || (op.did == DocumentWrite::Written && committed);
    if (op.done) op.done(kept ? WriteOutcome::Stored : WriteOutcome::Failed);
  }
  // A callback may have queued the start already; the flag keeps it from being posted twice.
  if (!queue_.empty() && !startQueued_) queueStart();
}

}  // namespace backends::desktop
