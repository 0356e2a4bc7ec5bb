#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/desktop/synced_storage.h"
#include "pollora/engine/lifetime.h"
#include "pollora/engine/runtime.h"

// The documents folder of a page: a copy in memory of what IndexedDB keeps, shared with every
// other tab of the origin.
namespace backends::web {

// IndexedDB and the Web Locks API as a DocumentSync: the lock is one lock of the origin, taken by
// every tab for each change, and the other tabs hear of a change kept over a BroadcastChannel.
// Answers come from the page's event loop and reach the runtime as queued events.
class IndexedDbSync : public desktop::DocumentSync {
 public:
  explicit IndexedDbSync(pollora::engine::Runtime& runtime);
  ~IndexedDbSync() override;
  void acquire(uint64_t hold, const std::vector<std::string>& names,
               std::function<void(bool)> ready) override;
  void commit(uint64_t hold, const std::vector<std::string>& names,
              std::function<void(bool)> done) override;
  void release(uint64_t hold, const std::vector<std::string>& changed) override;

  // Called by the page.
  void answered(int id, bool ok);
  void changed(const std::string& name);
  std::function<void(const std::string&)> onChanged;

 private:
  int ask(std::function<void(bool)> answer);
  pollora::engine::Runtime& runtime_;
  std::map<int, std::function<void(bool)>> waiting_;
  int nextId_ = 1;
  pollora::engine::Lifetime life_;
};

// The Storage service of the page.
class BrowserStorage : public pollora::engine::platform::Storage {
 public:
  BrowserStorage(pollora::engine::Runtime& runtime, std::filesystem::path documents,
                 std::filesystem::path resources);
  std::filesystem::path documentsDir() const override { return storage_.documentsDir(); }
  std::filesystem::path resourceDir() const override { return storage_.resourceDir(); }
  void write(std::string name, pollora::engine::platform::DocumentWriter writer,
             std::function<void(pollora::engine::platform::WriteOutcome)> done) override {
    storage_.write(std::move(name), std::move(writer), std::move(done));
  }
  void change(std::string name, pollora::engine::platform::DocumentWriter change,
              std::function<void(pollora::engine::platform::WriteOutcome)> done) override {
    storage_.change(std::move(name), std::move(change), std::move(done));
  }
  void onChangedElsewhere(std::function<void(const std::string&)> listener) override {
    storage_.onChangedElsewhere(std::move(listener));
  }
  // Writes and changes given and not yet told.
  size_t pending() const { return storage_.pending(); }

 private:
  IndexedDbSync sync_;
  desktop::SyncedStorage storage_;
};

}  // namespace backends::web
