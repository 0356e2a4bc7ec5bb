#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "backends/desktop/synced_storage.h"

namespace testsupport {

// A stand-in for where a browser keeps its documents: every call is recorded in order and
// answered only when the test says so, or never.
class ManualSync : public backends::desktop::DocumentSync {
 public:
  struct Call {
    enum class Kind { Acquire, Commit, Release } kind;
    uint64_t hold = 0;
    std::vector<std::string> names;
    std::function<void(bool)> answer;  // acquire and commit
  };

  void acquire(uint64_t hold, const std::vector<std::string>& names,
               std::function<void(bool)> ready) override {
    calls.push_back({Call::Kind::Acquire, hold, names, std::move(ready)});
  }
  void commit(uint64_t hold, const std::vector<std::string>& names,
              std::function<void(bool)> done) override {
    calls.push_back({Call::Kind::Commit, hold, names, std::move(done)});
  }
  void release(uint64_t hold, const std::vector<std::string>& changed) override {
    calls.push_back({Call::Kind::Release, hold, changed, {}});
  }

  // The calls of one kind, in order.
  std::vector<Call*> of(Call::Kind kind) {
    std::vector<Call*> out;
    for (Call& c : calls)
      if (c.kind == kind) out.push_back(&c);
    return out;
  }
  std::vector<Call*> commits() { return of(Call::Kind::Commit); }
  std::vector<Call*> acquires() { return of(Call::Kind::Acquire); }
  std::vector<Call*> releases() { return of(Call::Kind::Release); }
  // Answers the latest call of `kind`, as the browser would from its own event loop.
  void answerLast(Call::Kind kind, bool ok) {
    auto list = of(kind);
    if (!list.empty() && list.back()->answer) std::exchange(list.back()->answer, nullptr)(ok);
  }
  std::vector<Call> calls;

  // With a folder: the documents as kept, by name. A lock granted brings them into the folder
  // (one kept nowhere stays as the folder has it); a commit keeps the folder's copies.
  std::filesystem::path folder;
  std::map<std::string, std::string> kept;
  void grant(bool ok = true) {
    auto list = acquires();
    if (list.empty() || !list.back()->answer) return;
    if (ok)
      for (const std::string& name : list.back()->names)
        if (kept.count(name)) writeFile(folder / name, kept[name]);
    std::exchange(list.back()->answer, nullptr)(ok);
  }
  void keep(bool ok = true) {
    auto list = commits();
    if (list.empty() || !list.back()->answer) return;
    if (ok)
      for (const std::string& name : list.back()->names) kept[name] = readFile(folder / name);
    std::exchange(list.back()->answer, nullptr)(ok);
  }

 private:
  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
};

}  // namespace testsupport
