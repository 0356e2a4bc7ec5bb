/*
 * Drives the storage by hand through its whole exchange with the sync layer: a queued write or
 * change reaches the folder on a later step, is committed, and only then reports its outcome.
 * ManualSync keeps each request until a test answers it, and the runtime's clock moves only when a
 * test advances it, so delays, refusals and late answers can be placed exactly. Changes add a lock
 * around this path, taken before the writer runs and given back after the commit.
 */
#include "backends/desktop/synced_storage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "manual_sync.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::desktop::SyncedStorage;
using pollora::engine::platform::DocumentWrite;
using pollora::engine::platform::WriteOutcome;
using testsupport::ManualSync;
using Kind = ManualSync::Call::Kind;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Synced {
  Synced() : storage(runtime, sync, dir.path(), dir.path() / "resources") {}

  // A write of `text` to `name`, whose outcome lands in `outcomes[name]` in order.
  pollora::engine::platform::DocumentWriter writes(std::string text, int* runs = nullptr) {
    // The text is copied into the writer because the storage runs it after write() or change() has
    // returned. `runs`, when given, counts the calls and must outlive them.
    return [text, runs](const fs::path& file) {
      if (runs) ++*runs;
      std::ofstream(file, std::ios::binary) << text;
      return DocumentWrite::Written;
    };
  }
  std::function<void(WriteOutcome)> told(std::string name) {
    // Captures this fixture's address, so a Synced must stay where it is while writes are pending.
    return [this, name](WriteOutcome o) { outcomes[name].push_back(o); };
  }
  // Runs the work that is due without moving the clock, so a pending request comes no closer to
  // its time limit.
  void step() { runtime.advance(0); }

  // The folder, runtime and sync are declared before the storage because its constructor takes
  // them, and members are built in declaration order.
  testsupport::TempFolder dir;
  pollora::engine::Runtime runtime;
  ManualSync sync;
  SyncedStorage storage;
  std::map<std::string, std::vector<WriteOutcome>> outcomes;
};

TEST(SyncedStorage, AWriteIsStoredOnlyOnceCommitted) {
  Synced s;
  s.storage.write("a.json", s.writes("[1]"), s.told("a.json"));
  EXPECT_TRUE(s.sync.commits().empty());  // never inside the call
  s.step();
  EXPECT_EQ(readText(s.dir.path() / "a.json"), "[1]");
  ASSERT_EQ(s.sync.commits().size(), 1u);
  EXPECT_EQ(s.sync.commits()[0]->names, std::vector<std::string>{"a.json"});
  // A plain write takes no lock.
  EXPECT_TRUE(s.sync.acquires().empty());
  s.runtime.advance(1000);
  // Checked before any lookup by name, since operator[] on the map would itself add an empty
  // entry.
  EXPECT_TRUE(s.outcomes.empty());
  EXPECT_EQ(s.storage.pending(), 1u);
  s.sync.answerLast(Kind::Commit, true);
  EXPECT_EQ(s.outcomes["a.json"], std::vector<WriteOutcome>{WriteOutcome::Stored});
  EXPECT_EQ(s.storage.pending(), 0u);
}

TEST(SyncedStorage, WritesGivenDuringACommitGoTogetherInTheNext) {
  Synced s;
  s.storage.write("a.json", s.writes("[1]"), s.told("a1"));
  s.step();
  s.storage.write("b.json", s.writes("[2]"), s.told("b"));
  s.storage.write("a.json", s.writes("[3]"), s.told("a2"));
  // The first commit is still unanswered, so this step leaves both new writes waiting.
  s.step();
  ASSERT_EQ(s.sync.commits().size(), 1u);  // one commit at a time
  s.sync.answerLast(Kind::Commit, true);
  EXPECT_EQ(s.outcomes["a1"], std::vector<WriteOutcome>{WriteOutcome::Stored});
  EXPECT_TRUE(s.outcomes["b"].empty());
  s.step();
  ASSERT_EQ(s.sync.commits().size(), 2u);
  // Names follow the order in which the writes were given, and the second a.json write replaces
  // the [1] already committed.
  EXPECT_EQ(s.sync.commits()[1]->names, (std::vector<std::string>{"b.json", "a.json"}));
  EXPECT_EQ(readText(s.dir.path() / "a.json"), "[3]");
  s.sync.answerLast(Kind::Commit, true);
  EXPECT_EQ(s.outcomes["b"], std::vector<WriteOutcome>{WriteOutcome::Stored});
  EXPECT_EQ(s.outcomes["a2"], std::vector<WriteOutcome>{WriteOutcome::Stored});
  EXPECT_EQ(s.sync.commits().size(), 2u);
}

TEST(SyncedStorage, ACommitThatFailsOrNeverAnswersFailsWhatItCarriedAndTheNextGoesOn) {
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "refused" : "no answer");
    Synced s;
    s.storage.write("a.json", s.writes("[1]"), s.told("a"));
    s.step();
    s.storage.write("b.json", s.writes("[2]"), s.told("b"));
    if (answers) {
      s.sync.answerLast(Kind::Commit, false);
    } else {
      // The commit began at time 0, so one millisecond short of the limit it is still waiting, and
      // the next millisecond fails it.
      s.runtime.advance(SyncedStorage::kSyncLimitMs - 1);
      EXPECT_TRUE(s.outcomes["a"].empty());
      s.runtime.advance(1);
    }
    EXPECT_EQ(s.outcomes["a"], std::vector<WriteOutcome>{WriteOutcome::Failed});
    s.step();
    ASSERT_EQ(s.sync.commits().size(), 2u);
    // An answer after the limit is too late to count.
    if (auto late = s.sync.commits()[0]->answer) late(true);
    // The outcome list still holds one entry: a late success neither replaces the failure nor adds
    // a second report.
    EXPECT_EQ(s.outcomes["a"], std::vector<WriteOutcome>{WriteOutcome::Failed});
    s.sync.answerLast(Kind::Commit, true);
    EXPECT_EQ(s.outcomes["b"], std::vector<WriteOutcome>{WriteOutcome::Stored});
    EXPECT_EQ(s.storage.pending(), 0u);
  }
}

TEST(SyncedStorage, AChangeRunsInsideTheLockFromTheDocumentAsKept) {
  Synced s;
  int runs = 0;
  s.storage.change("fav.json", s.writes("[9]", &runs), s.told("fav"));
  s.step();
  ASSERT_EQ(s.sync.acquires().size(), 1u);
  EXPECT_EQ(s.sync.acquires()[0]->names, std::vector<std::string>{"fav.json"});
  EXPECT_EQ(runs, 0);  // not before the folder holds the document as kept
  s.sync.answerLast(Kind::Acquire, true);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(s.sync.commits().size(), 1u);
  EXPECT_TRUE(s.sync.releases().empty());  // held until the commit answers
  s.sync.answerLast(Kind::Commit, true);
  ASSERT_EQ(s.sync.releases().size(), 1u);
  EXPECT_EQ(s.sync.releases()[0]->names, std::vector<std::string>{"fav.json"});
  // The release carries the same hold as the acquire, which ties it to the lock that was granted.
  EXPECT_EQ(s.sync.releases()[0]->hold, s.sync.acquires()[0]->hold);
  EXPECT_EQ(s.outcomes["fav"], std::vector<WriteOutcome>{WriteOutcome::Stored});
}

// Each case breaks the sequence at another point: reading under the lock, waiting for it, or
// committing. All of them must report one failure and release once, even when the lock was never
// granted, and the release names no document because nothing new was stored.
TEST(SyncedStorage, AChangeThatCannotBeMadeWritesNothingAndGivesTheLockBack) {
  struct Case {
    const char* what;
    std::function<void(Synced&)> answer;
    WriteOutcome outcome;
    std::vector<std::string> told;  // the names the other pages hear of
  } cases[] = {
      {"the document could not be read",
       [](Synced& s) { s.sync.answerLast(Kind::Acquire, false); },
       WriteOutcome::Failed,
       {}},
      {"the lock never came",
       [](Synced& s) { s.runtime.advance(SyncedStorage::kSyncLimitMs); },
       WriteOutcome::Failed,
       {}},
      {"the commit was refused",
       [](Synced& s) {
         s.sync.answerLast(Kind::Acquire, true);
         s.sync.answerLast(Kind::Commit, false);
       },
       WriteOutcome::Failed,
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Synced s;
    s.storage.change("fav.json", s.writes("[9]"), s.told("fav"));
    s.step();
    k.answer(s);
    EXPECT_EQ(s.outcomes["fav"], std::vector<WriteOutcome>{k.outcome});
    ASSERT_EQ(s.sync.releases().size(), 1u);
    EXPECT_EQ(s.sync.releases()[0]->names, k.told);
    // A lock granted after the limit runs nothing.
    s.sync.answerLast(Kind::Acquire, true);
    // Only the refused case got as far as a commit. Converting to std::string compares the text,
    // where two char pointers would compare addresses.
    EXPECT_EQ(s.sync.commits().size(), std::string(k.what) == "the commit was refused" ? 1u : 0u);
  }
}

TEST(SyncedStorage, AChangeThatNeedsNoWritingIsStoredWithNoCommit) {
  Synced s;
  // Unchanged counts as success, since the kept document already says what was wanted. The lock is
  // still given back, with an empty name list so that no change is announced.
  s.storage.change(
      "fav.json", [](const fs::path&) { return DocumentWrite::Unchanged; }, s.told("fav"));
  s.step();
  s.sync.answerLast(Kind::Acquire, true);
  EXPECT_TRUE(s.sync.commits().empty());
  EXPECT_EQ(s.outcomes["fav"], std::vector<WriteOutcome>{WriteOutcome::Stored});
  ASSERT_EQ(s.sync.releases().size(), 1u);
  EXPECT_TRUE(s.sync.releases()[0]->names.empty());
}

TEST(SyncedStorage, AChangeMadeElsewhereReachesTheListener) {
  Synced s;
  std::vector<std::string> heard;
  s.storage.onChangedElsewhere([&heard](const std::string& name) { heard.push_back(name); });
  // The listener is called within this call; no step is needed.
  s.storage.changedElsewhere("fav.json");
  EXPECT_EQ(heard, std::vector<std::string>{"fav.json"});
}

}  // namespace
