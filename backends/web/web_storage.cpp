/*
 * Connects the app's synced storage to the page's document store. Acquire and commit each leave a
 * callback in waiting_ under a new id and pass that id to the page; the page answers through an
 * exported function, and the callback runs later as a runtime event. Changes reported by the page
 * take the same queue to onChanged, which BrowserStorage ties to its SyncedStorage.
 */
#include "backends/web/web_storage.h"

#include <emscripten.h>

namespace backends::web {

namespace {

// Names are split again at line breaks on the page's side, so a name must not contain one.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "\n") + n;
  return out;
}

// clang-format off
EM_JS(void, pollora_storage_set, (void* sync), { Module.polloraStorage = sync; });

EM_JS(void, pollora_storage_acquire, (double hold, int id, const char* names, double limitMs), {
  Module.polloraDocuments.acquire(hold, id, UTF8ToString(names).split("\n"), limitMs);
});

EM_JS(void, pollora_storage_commit, (double hold, int id, const char* names, double limitMs), {
  Module.polloraDocuments.commit(hold, id, UTF8ToString(names).split("\n"), limitMs);
});

// Splitting an empty string in JavaScript gives one empty name, so no changes is turned into an
// empty list here.
EM_JS(void, pollora_storage_release, (double hold, const char* changed), {
  var names = UTF8ToString(changed);
  Module.polloraDocuments.release(hold, names ? names.split("\n") : []);
});
// clang-format on

}  // namespace

IndexedDbSync::IndexedDbSync(pollora::engine::Runtime& runtime) : runtime_(runtime) {
  pollora_storage_set(this);
}

IndexedDbSync::~IndexedDbSync() {
  pollora_storage_set(nullptr);
}

// Each id is used for one answer only.
int IndexedDbSync::ask(std::function<void(bool)> answer) {
  const int id = nextId_++;
  waiting_[id] = std::move(answer);
  return id;
}

void IndexedDbSync::acquire(uint64_t hold, const std::vector<std::string>& names,
                            std::function<void(bool)> ready) {
  const int id = ask(std::move(ready));
  // A hold crosses as a JavaScript number, exact up to 2^53. The joined names live until the call
  // returns, and the page decodes them within it.
  pollora_storage_acquire(static_cast<double>(hold), id, joined(names).c_str(),
                          desktop::SyncedStorage::kSyncLimitMs);
}

void IndexedDbSync::commit(uint64_t hold, const std::vector<std::string>& names,
                           std::function<void(bool)> done) {
  const int id = ask(std::move(done));
  pollora_storage_commit(static_cast<double>(hold), id, joined(names).c_str(),
                         desktop::SyncedStorage::kSyncLimitMs);
}

// Nothing is answered to a release, so it takes no id.
void IndexedDbSync::release(uint64_t hold, const std::vector<std::string>& changed) {
  pollora_storage_release(static_cast<double>(hold), joined(changed).c_str());
}

void IndexedDbSync::answered(int id, bool ok) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  auto answer = std::move(it->second);
  waiting_.erase(it);
  // The watch is checked when the event runs: if this object has gone by then, the answer is
  // dropped uncalled.
  runtime_.post([answer = std::move(answer), ok, w = life_.watch()] {
    if (!w.expired() && answer) answer(ok);
  });
}

void IndexedDbSync::changed(const std::string& name) {
  runtime_.post([this, name, w = life_.watch()] {
    // The watch comes first, since onChanged is a member and may be read only while this object
    // lives.
    if (!w.expired() && onChanged) onChanged(name);
  });
}

// sync_ is declared before storage_, which is handed a reference to it: it is built first and
// destroyed last. Keep that order.
BrowserStorage::BrowserStorage(pollora::engine::Runtime& runtime, std::filesystem::path documents,
                               std::filesystem::path resources)
    : sync_(runtime), storage_(runtime, sync_, std::move(documents), std::move(resources)) {
  sync_.onChanged = [this](const std::string& name) { storage_.changedElsewhere(name); };
}

}  // namespace backends::web

// What the page calls, with the address it was given; 0 once the storage is gone.
extern "C" {

using backends::web::IndexedDbSync;

EMSCRIPTEN_KEEPALIVE void pollora_storage_answered(IndexedDbSync* sync, int id, int ok) {
  if (sync) sync->answered(id, ok != 0);
}

// The name is copied into a string during the call, so the page may free its buffer afterwards.
EMSCRIPTEN_KEEPALIVE void pollora_storage_changed(IndexedDbSync* sync, const char* name) {
  if (sync) sync->changed(name ? name : "");
}
}
