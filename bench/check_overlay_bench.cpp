// What a user feels of a check: from the check to the first frame of the list, over a long
// history.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/app_context.h"
#include "backends/headless/recording_services.h"
#include "build_settings.h"
#include "engine/recording_renderer.h"
#include "engine/widgets/table_view.h"

namespace {

namespace fs = std::filesystem;

std::string totoHistory(int draws) {
  nlohmann::json list = nlohmann::json::array();
  for (int d = 0; d < draws; ++d) {
    nlohmann::json r = {{"draw_no", std::to_string(100000 + d)}, {"draw_date", "Mon, 21 Dec 2026"}};
    for (int i = 1; i <= 7; ++i) r["no" + std::to_string(i)] = (d * 7 + i * 6) % 45 + 1;
    list.push_back(std::move(r));
  }
  return list.dump();
}

std::string fourDHistory(int draws) {
  nlohmann::json list = nlohmann::json::array();
  for (int d = 0; d < draws; ++d) {
    nlohmann::json r = {{"draw_no", std::to_string(10000 + d)}, {"draw_date", "Sun, 20 Dec 2026"}};
    for (size_t i = 0; i < 23; ++i) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04d", static_cast<int>((d * 37 + i * 101) % 10000));
      const std::string n = std::to_string(i < 3 ? i + 1 : i < 13 ? i - 2 : i - 12);
      r[(i < 3 ? "prize" : i < 13 ? "starter" : "cons") + n] = buf;
    }
    list.push_back(std::move(r));
  }
  return list.dump();
}

// The app loaded, with a TOTO file and a 4D history of `draws` draws, and a full pad.
struct LoadedApp {
  explicit LoadedApp(int draws)
      : docs(fs::temp_directory_path() / "pollora-bench-overlay"),
        platform(runtime, {"iPhone", engine::platform::Platform::Ios, 640, 1136, false}, "en-US",
                 (fs::remove_all(docs), fs::create_directories(docs), docs),
                 pollora::settings::kResourceDir) {
    std::ofstream(docs / "draw_history_type2.json") << totoHistory(draws);
    std::ofstream(docs / "draw_history_type1.json") << fourDHistory(draws);
    app = std::make_unique<pollora::App>(runtime, platform.services(), fonts, 1,
                                         "http://127.0.0.1:1");
    app->start();
    app->runtime().advance(2600);
    auto& ctx = app->context();
    for (int n = 1; n <= 45; ++n) ctx.lucky_no.push_back({n, n % 5 == 0});
  }
  ~LoadedApp() {
    app.reset();
    fs::remove_all(docs);
  }

  // Opens the overlay, lets the cross-fade end and draws the first frame of the list; false
  // when that frame shows no row.
  bool check(const std::string& overlay, const nlohmann::json& params) {
    app->composer().showOverlay(overlay, {engine::Effect::CrossFade, 250, params});
    app->runtime().advance(250 + engine::Runtime::kFrameMs);
    app->stage().draw(renderer);
    for (auto* child : app->composer().overlay()->view().children())
      if (auto* list = dynamic_cast<engine::TableView*>(child))
        return !list->renderedRows().empty();
    return false;
  }

  fs::path docs;
  engine::Runtime runtime;
  engine::MonospaceFonts fonts;
  engine::RecordingRenderer renderer;
  backends::headless::RecordingPlatform platform;
  std::unique_ptr<pollora::App> app;
};

void BM_TotoCheckToFirstFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!loaded.check("check_toto_draw", {{"draw_type", 1}})) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(loaded.renderer.calls.size());
    state.PauseTiming();
    loaded.app->composer().hideOverlay();
    loaded.app->runtime().pump();
    loaded.renderer.calls.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TotoCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FourDCheckToFirstFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!loaded.check("check_4d_draw", {{"draw_type", 2}, {"fav_number", "0101"}}))
      state.SkipWithError("no rows");
    benchmark::DoNotOptimize(loaded.renderer.calls.size());
    state.PauseTiming();
    loaded.app->composer().hideOverlay();
    loaded.app->runtime().pump();
    loaded.renderer.calls.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FourDCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
