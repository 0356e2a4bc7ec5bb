// What a user feels when the six downloads land: how long the event thread is held (the longest
// step, which no frame can interrupt) and how long until every answer is applied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/app_context.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "build_settings.h"
#include "engine/recording_renderer.h"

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

void BM_DownloadsLanding(benchmark::State& state) {
  const int draws = static_cast<int>(state.range(0));
  const fs::path data =
      fs::temp_directory_path() / ("pollora-bench-answers-" + std::to_string(draws));
  if (!fs::exists(data / "coldnumber1.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + data.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("no sample data");
  }
  std::vector<std::string> bodies;
  for (const auto& a : kAnswers) bodies.push_back(fileText(data / a[1]));
  const fs::path docs = fs::temp_directory_path() / "pollora-bench-landing";
  std::string error;
  const auto device = *backends::desktop::deviceFor("iphone-classic", error);
  engine::MonospaceFonts fonts;
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(docs);
    fs::create_directories(docs);
    engine::Runtime runtime;
    backends::headless::RecordingPlatform platform(runtime, device, "en-US", docs,
                                                   pollora::settings::kResourceDir);
    pollora::App app(runtime, platform.services(), fonts, 1, "http://results.test");
    app.start();
    // As in a window: a step never waits for the worker.
    app.runtime().setClock(engine::Clock::Real);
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
    while (app.runtime().backgroundJobs() > 0) std::this_thread::yield();
    step();  // what the worker gave back is applied
    state.PauseTiming();
    for (const auto& line : platform.console.lines)
      if (line == "Network error!") state.SkipWithError("a download failed");
    if (app.context().lists.draw_history_type1->size() != static_cast<size_t>(draws))
      state.SkipWithError("the 4D list was not applied");
    state.ResumeTiming();
  }
  fs::remove_all(docs);
  state.counters["longest_event_step_ms"] = longest;
}
BENCHMARK(BM_DownloadsLanding)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
