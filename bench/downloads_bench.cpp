// What a user feels when the six downloads land: how long the event thread is held (the longest
// step, which no frame can interrupt) and how long until every answer is applied, with long
// lists already stored that the answers replace.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/ui/app_context.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "bench_app.h"
#include "build_settings.h"
#include "pollora/engine/recording_renderer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The six answers in the order of the requests, as the sample-data tool makes the lists.
const char* const kAnswers[][2] = {
    {"/drawvane/4d_draw_list.php?", "draw_history_type1.json"},
    {"/drawvane/toto_draw_list.php?", "draw_history_type2.json"},
    {"/drawvane/sweep_draw_list.php?", "draw_history_type3.json"},
    {"/drawvane/toto_statics.php?", "hitnumbers.json"},
    {"/drawvane/hotnumber.php?", "hotnumber1.json"},
    {"/drawvane/coldnumber.php?", "coldnumber1.json"},
};

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sample data of `draws` draws of each game, made once by the sample-data tool.
fs::path sampleFolder(const std::string& name, int draws) {
  const fs::path dir = fs::temp_directory_path() / (name + std::to_string(draws));
  if (!fs::exists(dir / "coldnumber1.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + dir.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return dir;
}

// The six answers of `answered` draws landing on an app that has `stored` draws of each game
// stored and read (0: the seeds only). Each iteration starts the app anew, outside the timing.
void BM_DownloadsLanding(benchmark::State& state) {
  const int stored = static_cast<int>(state.range(0)), answered = static_cast<int>(state.range(1));
  const fs::path answers = sampleFolder("pollora-bench-answers-", answered);
  const fs::path storedData = stored > 0 ? sampleFolder("pollora-bench-stored-", stored) : "";
  if (answers.empty() || (stored > 0 && storedData.empty())) state.SkipWithError("no sample data");
  std::vector<std::string> bodies;
  for (const auto& a : kAnswers) bodies.push_back(fileText(answers / a[1]));
  const fs::path docs = bench::scratchFolder("landing");
  std::string error;
  const auto device = *backends::desktop::deviceFor("iphone-classic", error);
  pollora::engine::MonospaceFonts fonts;
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(docs);
    fs::create_directories(docs);
    if (stored > 0) fs::copy(storedData, docs, fs::copy_options::recursive);
    pollora::engine::Runtime runtime;
    backends::headless::RecordingPlatform platform(runtime, device, "en-US", docs,
                                                   pollora::settings::kResourceDir);
    pollora::App app(runtime, platform.services(), fonts, 1, "http://results.test");
    app.start();
    // The stored lists read in (once the first frame is on screen), as before any answer lands.
    app.runtime().advance(3 * pollora::engine::Runtime::kFrameMs);
    if (stored > 0 &&
        app.context().lists.draw_history_type1->size() != static_cast<size_t>(stored)) {
      state.SkipWithError(("the stored 4D list was not read: " +
                           std::to_string(app.context().lists.draw_history_type1->size()))
                              .c_str());
      break;
    }
    // As in a window: a step never waits for the worker.
    app.runtime().setClock(pollora::engine::Clock::Real);
    for (size_t i = 0; i < bodies.size(); ++i)
      platform.http.respond(std::string("http://results.test") + kAnswers[i][0],
                            {"", false, 200, bodies[i]});
    state.ResumeTiming();
    auto step = [&] {
      const auto t0 = Clock::now();
      app.runtime().pump();
      longest =
          std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    step();  // the answers arrive
    // What the worker gives back is applied step by step, as frames come.
    while (app.runtime().backgroundJobs() > 0) {
      std::this_thread::yield();
      step();
    }
    step();
    state.PauseTiming();
    const bool failed = std::count(platform.console.lines.begin(), platform.console.lines.end(),
                                   "Network error!") > 0;
    if (failed || app.context().lists.draw_history_type1->size() != static_cast<size_t>(answered)) {
      state.SkipWithError("a download was not applied");
      break;
    }
    state.ResumeTiming();
  }
  fs::remove_all(docs);
  state.counters["longest_event_step_ms"] = longest;
}
// Over the seeds, where no long list is replaced (the floor), over one draw fewer stored, where
// every long list is, and over the same lists stored, which an answer is only compared with.
BENCHMARK(BM_DownloadsLanding)
    ->Args({0, 100000})
    ->Args({99999, 100000})
    ->Args({100000, 100000})
    ->Args({0, 10000})
    ->Args({9999, 10000})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
