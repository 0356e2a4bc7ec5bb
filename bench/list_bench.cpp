// What a user with a long history feels of the stored lists: the time and the memory that the
// loading scene's reads take, beside their floors in this process: the same files read into the
// same buffers alone, and read so and parsed by simdjson's DOM with one parser kept for them all.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/logic/records.h"
#include "app/logic/stored_files.h"

namespace {

namespace fs = std::filesystem;

// The lists that the loading scene reads into the shared tables, in its order.
const char* const kStoredLists[] = {"toto_hit_retailer.json",  "draw_history_type1.json",
                                    "draw_history_type2.json", "draw_history_type3.json",
                                    "hotnumber1.json",         "coldnumber1.json"};

// Sample data of `draws` draws of each game, made once by the sample-data tool.
fs::path sampleFolder(int draws) {
  const fs::path dir = fs::temp_directory_path() / ("pollora-bench-lists-" + std::to_string(draws));
  if (!fs::exists(dir / "coldnumber1.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + dir.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return dir;
}

size_t statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::stoul(line.substr(prefix.size()));
  return 0;
}

// What `work` costs the first time, in fresh memory, as at start-up: measured in a child process
// so that what earlier iterations freed cannot hide it. The child gives back what the parent
// freed, resets its high-water mark, runs `work` (which keeps what it made until it returns) and
// reports the time and the mark less what it started with.
struct ColdRun {
  double ms = -1, addedBytes = -1;
};

ColdRun coldRun(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const size_t before = statusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    work();
    ColdRun run;
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.addedBytes = (static_cast<double>(statusKb("VmHWM")) - before) * 1024;
    [[maybe_unused]] auto n = write(fds[1], &run, sizeof run);
    _exit(0);
  }
  close(fds[1]);
  ColdRun run;
  if (read(fds[0], &run, sizeof run) != sizeof run) run = {};
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return run;
}

double jsonBytes(const fs::path& dir, const std::vector<std::string>& files) {
  double total = 0;
  for (const auto& f : files) total += static_cast<double>(fs::file_size(dir / f));
  return total;
}

void report(benchmark::State& state, const fs::path& dir, const std::vector<std::string>& files,
            const std::function<void()>& load) {
  const double json = jsonBytes(dir, files);
  // Once here first, so that every child starts with the code already paged in, whichever
  // benchmark ran before: what a first load adds is then the memory of what it reads and makes,
  // not a few hundred kB of code touched for the first time. The parsers' memory goes again.
  load();
  pollora::trimListParsers();
  // The median of a few first loads, each in a child of its own.
  std::vector<ColdRun> runs;
  for (int i = 0; i < 7; ++i) runs.push_back(coldRun(load));
  std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
  const ColdRun& median = runs[runs.size() / 2];
  // A child that does nothing adds about 260 kB itself (its stack, the measuring, the pages it
  // writes first): not what the load made, and a third of the JSON at 1,000 draws.
  std::vector<double> idle;
  for (int i = 0; i < 7; ++i) idle.push_back(coldRun([] {}).addedBytes);
  std::sort(idle.begin(), idle.end());
  const double peak = std::max(0.0, median.addedBytes - idle[idle.size() / 2]);
  state.counters["idle_child_bytes"] = idle[idle.size() / 2];
  state.counters["json_bytes"] = json;
  state.counters["peak_bytes"] = peak;
  state.counters["peak_per_json"] = peak / json;
  state.counters["first_load_ms"] = median.ms;
}

// The lists as the app reads them, kept until all are read; what they hold beyond the JSON.
size_t loadLists(const fs::path& dir, const std::vector<std::string>& files) {
  std::vector<pollora::RecordListPtr> lists;
  for (const auto& f : files) lists.push_back(pollora::readRecordList(f, dir));
  benchmark::DoNotOptimize(lists.data());
  size_t index = 0;
  for (const auto& l : lists) index += l ? l->indexBytes() : 0;
  return index;
}

// The files read as the app reads them, into the buffers that a list keeps, and nothing more.
void readFiles(const fs::path& dir, const std::vector<std::string>& files) {
  std::vector<pollora::StoredList> read;
  for (const auto& f : files) read.push_back(pollora::readStoredBytes(dir / f));
  benchmark::DoNotOptimize(read.data());
}

// simdjson's DOM with one parser for every file and every run, each file read as the app reads
// it: what the library itself takes to check the same bytes.
void bareParse(simdjson::dom::parser& parser, const fs::path& dir,
               const std::vector<std::string>& files) {
  for (const auto& f : files) {
    pollora::StoredList read = pollora::readStoredBytes(dir / f);
    simdjson::dom::element root;
    if (parser.parse(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size(), false)
            .get(root))
      std::abort();
    benchmark::DoNotOptimize(root);
  }
}

void BM_LoadStoredLists(benchmark::State& state, std::vector<std::string> files) {
  const fs::path dir = sampleFolder(static_cast<int>(state.range(0)));
  // The first loads start, as at start-up, with no parser memory left from earlier runs.
  report(state, dir, files, [&] { loadLists(dir, files); });
  // What the lists keep beyond their bytes, a share of the JSON.
  state.counters["index_per_json"] =
      static_cast<double>(loadLists(dir, files)) / jsonBytes(dir, files);
  for (auto _ : state) loadLists(dir, files);
}

void BM_ReadStoredFiles(benchmark::State& state, std::vector<std::string> files) {
  const fs::path dir = sampleFolder(static_cast<int>(state.range(0)));
  report(state, dir, files, [&] { readFiles(dir, files); });
  for (auto _ : state) readFiles(dir, files);
}

void BM_BareSimdjsonParse(benchmark::State& state, std::vector<std::string> files) {
  const fs::path dir = sampleFolder(static_cast<int>(state.range(0)));
  report(state, dir, files, [&] {
    simdjson::dom::parser parser;
    bareParse(parser, dir, files);
  });
  simdjson::dom::parser parser;
  for (auto _ : state) bareParse(parser, dir, files);
}

const bool kRegistered = [] {
  const std::vector<std::string> all(std::begin(kStoredLists), std::end(kStoredLists));
  std::vector<std::pair<std::string, std::vector<std::string>>> sets = {{"all", all}};
  for (int game = 1; game <= 3; ++game) {
    const std::string f = "draw_history_type" + std::to_string(game) + ".json";
    sets.push_back({f.substr(0, f.size() - 5), {f}});
  }
  using Fn = void (*)(benchmark::State&, std::vector<std::string>);
  const std::pair<const char*, Fn> kinds[] = {{"BM_LoadStoredLists/", &BM_LoadStoredLists},
                                              {"BM_BareSimdjsonParse/", &BM_BareSimdjsonParse},
                                              {"BM_ReadStoredFiles/", &BM_ReadStoredFiles}};
  for (const auto& [label, files] : sets) {
    for (const auto& [name, fn] : kinds) {
      benchmark::RegisterBenchmark((name + label).c_str(), fn, files)
          ->Arg(1000)
          ->Arg(10000)
          ->Arg(100000)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
