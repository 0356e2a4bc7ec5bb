// What a user feels of the stored data: reading a long draw history at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/records.h"
#include "backends/headless/recording_services.h"
#include "build_settings.h"
#include "engine/recording_renderer.h"

namespace {

std::string fourDHistory(int draws) {
  nlohmann::json list = nlohmann::json::array();
  for (int d = 0; d < draws; ++d) {
    nlohmann::json r = {{"draw_no", std::to_string(10000 + d)}, {"draw_date", "Sun, 20 Dec 2026"}};
    auto digits = [&](int k) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04d", (d * 37 + k * 101) % 10000);
      return std::string(buf);
    };
    for (int i = 1; i <= 3; ++i) r["prize" + std::to_string(i)] = digits(i);
    for (int i = 1; i <= 10; ++i) {
      r["starter" + std::to_string(i)] = digits(3 + i);
      r["cons" + std::to_string(i)] = digits(13 + i);
    }
    list.push_back(std::move(r));
  }
  return list.dump();
}

void BM_ReadDrawHistory(benchmark::State& state) {
  const std::string text = fourDHistory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto list = pollora::RecordList::parse(text);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDrawHistory)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DisplayTextOfARow(benchmark::State& state) {
  auto list = pollora::RecordList::parse(fourDHistory(10000));
  size_t i = 0;
  for (auto _ : state) {
    const auto r = list->at(i++ % list->size());
    for (const char* key : {"draw_no", "prize1", "starter5", "cons10"})
      benchmark::DoNotOptimize(pollora::displayText(r, key));
  }
}
BENCHMARK(BM_DisplayTextOfARow);

}  // namespace

namespace {

// Start-up on a first run (nine seeds copied, the stored lists read), the loading scene built
// and its first frame drawn. Fonts and drawing are recorded, not rasterised.
void BM_StartupToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path docs = fs::temp_directory_path() / "pollora-bench-documents";
  engine::MonospaceFonts fonts;
  engine::RecordingRenderer renderer;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(docs);
    fs::create_directories(docs);
    engine::Runtime runtime;
    backends::headless::RecordingPlatform platform(
        runtime, {"iPhone", engine::platform::Platform::Ios, 640, 1136, false}, "en-US", docs,
        pollora::settings::kResourceDir);
    state.ResumeTiming();
    pollora::App app(runtime, platform.services(), fonts, 1, "http://127.0.0.1:1");
    app.start();
    app.runtime().advance(engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
    benchmark::DoNotOptimize(renderer.calls.size());
  }
  fs::remove_all(docs);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
