// The pollora binary killed (SIGKILL) at random moments while it downloads 10,000-draw lists from
// the reference service and while it saves and deletes favourites: whatever moment the kill comes,
// every stored file is afterwards its old or a new version, whole, and the next start leaves no
// temporary file behind.
//
// The kills come at real moments of a real process, so this test waits in real time before
// each one; it is bounded by the number of kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "favourite_records.h"
#include "temp_folder.h"
#include "tools/result_service/result_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kShards = 8;
constexpr int kKillsPerShard = 25;  // 200 in all
constexpr int kSaves = 3;
constexpr int kSteps = kSaves + 6;  // then six deletions

const char* const kFiles[] = {
    "draw_history_type1.json", "draw_history_type2.json", "draw_history_type3.json",
    "hitnumbers.json",         "hotnumber1.json",         "coldnumber1.json",
    "toto_hit_retailer.json",  "user_fav.json",           "d4statics.json"};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

fs::path temporaryOf(const fs::path& dir, const std::string& name) {
  return dir / ("." + name + ".tmp");
}

// Twelve favourites of both games, so that deletions have something to take.
std::string favourites() {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 12; ++i) {
    if (i % 2 == 0)
      list.push_back(
          pollora::testing::totoFavourite({1 + i, 10 + i, 20 + i, 30 + i, 40 - i, 45 - i}));
    else
      list.push_back(pollora::testing::fourDFavourite("0" + std::to_string(100 + i)));
  }
  return list.dump();
}

// The first k steps of a user's errand: three lucky picks saved on the checking screen, then
// deletions on the favourites screen. Each step rewrites the favourites file.
std::string script(int k) {
  std::string s = "wait 2600\ndownloads\ntap name:tab_3\nwait 300\n";
  for (int i = 0; i < std::min(k, kSaves); ++i)
    s += "tap name:btn_lucky\nwait 2000\ntap name:btn_save\nwait 300\ntap text:Okay\nwait 300\n";
  s += "tap name:tab_5\nwait 300\n";
  for (int i = kSaves; i < k; ++i) s += "tap name:btn_delete\nwait 50\n";
  return s;
}

class Process {
 public:
  Process(const fs::path& documents, const std::string& base, const fs::path& scriptFile) {
    const std::string docs = documents.string(), file = scriptFile.string();
    const char* argv[] = {POLLORA_BINARY,  "--headless", "--device", "iphone-classic", "--locale",
                          "en-US",         "--seed",     "7",        "--documents",    docs.c_str(),
                          "--result-base", base.c_str(), "--script", file.c_str(),     nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, POLLORA_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) !=
        0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ > 0) kill();
  }
  // True when it was still running and died of the kill.
  bool kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // True when it ended by itself before `deadline`, or before `ready` held.
  bool endsBefore(Clock::time_point deadline, const std::function<bool()>& ready = {}) {
    while (Clock::now() < deadline && !(ready && ready())) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  // Its exit status; -1 when it did not end by itself within a minute.
  int wait() {
    for (int i = 0; i < 6000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill();
    return -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

class Kills : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The new answers: 10,000 draws of each game and the statistics counted from them.
    const std::string gen = std::string(POLLORA_SAMPLE_DATA) + " --out '" +
                            service_data.path().string() + "' --draws 10000 > /dev/null";
    ASSERT_EQ(std::system(gen.c_str()), 0);
    ASSERT_TRUE(service.start(0, service_data.path()));
    for (const char* f : kFiles) old_[f] = readFile(fs::path(POLLORA_RESOURCE_DIR) / f);
    old_["user_fav.json"] = favourites();
    for (const auto& [path, file] : pollora::tools::ResultServer::routes()) {
      new_[file] = readFile(service_data.path() / file);
      ASSERT_NE(new_[file], old_[file]) << file;
    }
    for (int k = 0; k <= kSteps; ++k)
      writeFile(dir.path() / ("script" + std::to_string(k)), script(k));
    // What the favourites file holds after k steps, from runs that are not killed: on the
    // twelve favourites, and on a first run's seed.
    for (const bool firstRun : {false, true}) {
      // A first run has only the favourites it saved to delete.
      for (int k = 0; k <= (firstRun ? 2 * kSaves : kSteps); ++k) {
        const fs::path docs = freshDocuments("reference", firstRun);
        const auto start = Clock::now();
        Process run(docs, service.baseUrl(), dir.path() / ("script" + std::to_string(k)));
        ASSERT_EQ(run.wait(), 0);
        const auto took = Clock::now() - start;
        if (k == 0 && !firstRun) downloadsEnd_ = took;
        longest_ = std::max(longest_, took);
        favouriteStates_.insert(readFile(docs / "user_fav.json"));
        for (const auto& [file, bytes] : new_) ASSERT_EQ(readFile(docs / file), bytes) << file;
      }
      if (!firstRun) {
        ASSERT_EQ(favouriteStates_.size(), static_cast<size_t>(kSteps + 1));
      }
    }
  }

  fs::path freshDocuments(const std::string& name, bool empty) {
    const fs::path docs = dir.path() / name;
    fs::remove_all(docs);
    fs::create_directories(docs);
    if (!empty)
      for (const auto& [file, bytes] : old_) writeFile(docs / file, bytes);
    return docs;
  }

  // Every file whole: its old bytes, new ones, or (after a first run was killed while it
  // seeded) not there yet.
  void expectWhole(const fs::path& docs, bool mayBeMissing, const std::string& when) {
    for (const char* f : kFiles) {
      const fs::path p = docs / f;
      if (!fs::exists(p)) {
        EXPECT_TRUE(mayBeMissing) << f << " is gone " << when;
        continue;
      }
      const std::string bytes = readFile(p);
      const std::string seed = readFile(fs::path(POLLORA_RESOURCE_DIR) / f);
      bool whole = bytes == old_[f] || bytes == seed;
      if (new_.count(f)) whole = whole || bytes == new_[f];
      if (std::string(f) == "user_fav.json") whole = whole || favouriteStates_.count(bytes) > 0;
      EXPECT_TRUE(whole) << f << " is neither old nor new " << when << " (" << bytes.size()
                         << " bytes)";
    }
  }

  TempFolder dir, service_data;
  pollora::tools::ResultServer service;
  std::map<std::string, std::string> old_, new_;
  std::set<std::string> favouriteStates_;
  Clock::duration downloadsEnd_{}, longest_{};
};

TEST_P(Kills, EveryFileIsOldOrNewAndNoTemporaryFileOutlivesTheNextStart) {
  std::mt19937 rng(static_cast<uint32_t>(1000 + GetParam()));
  using std::chrono::microseconds;
  // How long a whole run takes, and when its downloads are done: measured on the runs that end
  // before their kill, as the machine's load changes.
  auto window = std::chrono::duration_cast<microseconds>(longest_);
  const double downloadsShare = static_cast<double>(downloadsEnd_.count()) / longest_.count();
  int kills = 0, midWrite = 0, mixed = 0, favouritesChanged = 0, attempts = 0;
  while (kills < kKillsPerShard && attempts++ < 4 * kKillsPerShard) {
    // One start in five is a first run, which seeds the folder.
    const bool firstRun = rng() % 5 == 0;
    const fs::path docs = freshDocuments("killed", firstRun);
    const std::string when = "after a kill in round " + std::to_string(attempts);
    {
      // Half the kills at any moment while the lists download and are written; half once the
      // saves have begun to rewrite the favourites, within the next 30 ms.
      const bool duringDeletions = rng() % 2 == 1;
      const long downloads = static_cast<long>(window.count() * downloadsShare);
      const long at = duringDeletions ? std::uniform_int_distribution<long>(0, 30000)(rng)
                                      : std::uniform_int_distribution<long>(0, downloads)(rng);
      const fs::path fav = docs / "user_fav.json";
      const auto oldSize = old_["user_fav.json"].size();
      auto deleting = [&] {
        std::error_code ec;
        return fs::exists(temporaryOf(docs, "user_fav.json"), ec) ||
               (fs::exists(fav, ec) && fs::file_size(fav, ec) != oldSize);
      };
      const auto start = Clock::now();
      Process run(docs, service.baseUrl(), dir.path() / ("script" + std::to_string(kSteps)));
      ASSERT_TRUE(run.started());
      const bool ended = duringDeletions ? run.endsBefore(start + window * 2, deleting) ||
                                               run.endsBefore(Clock::now() + microseconds(at))
                                         : run.endsBefore(start + microseconds(at));
      if (ended) {
        window = std::chrono::duration_cast<microseconds>(Clock::now() - start);
        continue;
      }
      if (!run.kill()) continue;  // it ended just before the kill
    }
    ++kills;
    bool tmp = false;
    for (const char* f : kFiles) tmp = tmp || fs::exists(fs::symlink_status(temporaryOf(docs, f)));
    midWrite += tmp;
    int renewed = 0;
    for (const auto& [file, bytes] : new_) renewed += readFile(docs / file) == bytes;
    mixed += renewed > 0 && renewed < static_cast<int>(new_.size());
    favouritesChanged += readFile(docs / "user_fav.json") != old_["user_fav.json"] && !firstRun;
    expectWhole(docs, firstRun, when);

    // The next start, without a network: it cleans up and finds every file whole.
    writeFile(dir.path() / "restart", "wait 100\n");
    Process restart(docs, "http://127.0.0.1:1", dir.path() / "restart");
    ASSERT_EQ(restart.wait(), 0) << when;
    for (const char* f : kFiles)
      EXPECT_FALSE(fs::exists(fs::symlink_status(temporaryOf(docs, f)))) << f << " " << when;
    expectWhole(docs, false, "after the start " + when);
  }
  EXPECT_EQ(kills, kKillsPerShard);
  RecordProperty("kills", kills);
  RecordProperty("kills_during_a_write", midWrite);
  RecordProperty("kills_between_downloads", mixed);
  RecordProperty("kills_after_a_save", favouritesChanged);
  std::cout << "kills: " << kills << ", during a write: " << midWrite
            << ", with some lists new and others old: " << mixed
            << ", after a favourite was saved: " << favouritesChanged
            << ", window: " << window.count() / 1000 << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, Kills, ::testing::Range(0, kShards));

}  // namespace
