#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pollora/engine/lifetime.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"

// Documents whose folder is only a copy in memory, kept for good elsewhere (a browser's
// IndexedDB) and shared with other pages of the app (its tabs), which may change them at any time.
namespace backends::desktop {

// Where the documents are kept for good, and the lock that every page sharing them takes to
// change one. Each call carries the id of one hold of the lock; an answer may come late or
// never, and one that comes after the hold was given back is ignored.
class DocumentSync {
 public:
  virtual ~DocumentSync() = default;
  // Takes the lock, then brings `names` into the folder as they are kept now (one kept nowhere
  // stays as the folder has it: a seed, or a write never committed). `ready(true)` then, inside
  // the lock; `ready(false)` when they could not be read, and the folder must not be trusted to
  // hold them.
  virtual void acquire(uint64_t hold, const std::vector<std::string>& names,
                       std::function<void(bool)> ready) = 0;
  // Keeps `names` as the folder holds them now; `done(true)` once they are committed.
  virtual void commit(uint64_t hold, const std::vector<std::string>& names,
                      std::function<void(bool)> done) = 0;
  // Gives the lock back (also one still asked for); the other pages are told of `changed`.
  virtual void release(uint64_t hold, const std::vector<std::string>& changed) = 0;
};

// The Storage service over such a folder. Writes and changes given close together (while a
// commit is under way, or in one turn of the event loop) are written one after another and
// committed together, under the lock when a change is among them. A commit or lock that does not
// answer within kSyncLimitMs fails what it carried, and the writes given since go on.
class SyncedStorage : public pollora::engine::platform::Storage {
 public:
  static constexpr double kSyncLimitMs = 10000;

  SyncedStorage(pollora::engine::Runtime& runtime, DocumentSync& sync,
                std::filesystem::path documents, std::filesystem::path resources);
  ~SyncedStorage() override;

  std::filesystem::path documentsDir() const override { return documents_; }
  std::filesystem::path resourceDir() const override { return resources_; }
  void write(std::string name, pollora::engine::platform::DocumentWriter writer,
             std::function<void(pollora::engine::platform::WriteOutcome)> done) override;
  void change(std::string name, pollora::engine::platform::DocumentWriter change,
              std::function<void(pollora::engine::platform::WriteOutcome)> done) override;
  void onChangedElsewhere(std::function<void(const std::string&)> listener) override;

  // Called on the event thread when another page has changed `name` (the folder holds it).
  void changedElsewhere(const std::string& name);
  // Writes and changes given and not yet told.
  size_t pending() const { return queue_.size() + batch_.size(); }

 private:
  struct Op {
    std::string name;
    pollora::engine::platform::DocumentWriter writer;
    std::function<void(pollora::engine::platform::WriteOutcome)> done;
    bool change = false;
    pollora::engine::platform::DocumentWrite did = pollora::engine::platform::DocumentWrite::Failed;
  };
  void give(Op op);
  void queueStart();
  void startBatch();
  void ready(uint64_t hold, bool ok);
  void committed(uint64_t hold, bool ok);
  void finish(bool committed);
  void armLimit();

  pollora::engine::Runtime& runtime_;
  DocumentSync& sync_;
  std::filesystem::path documents_, resources_;
  std::deque<Op> queue_;
  std::vector<Op> batch_;  // what the hold under way carries
  uint64_t hold_ = 0;      // the hold under way; 0 when none
  uint64_t lastHold_ = 0;
  bool locked_ = false;  // the hold under way asked for the lock
  bool startQueued_ = false;
  pollora::engine::TaskId limit_ = 0;
  std::function<void(const std::string&)> listener_;
  pollora::engine::Lifetime life_;
};

}  // namespace backends::desktop
