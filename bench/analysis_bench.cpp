// What a user feels of the TOTO analysis: opening the tab to its first frame, and a frame of the
// list while it scrolls, over a long history. Totals are worked out as rows are drawn.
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

struct LoadedApp {
  explicit LoadedApp(int draws)
      : docs(fs::temp_directory_path() / "pollora-bench-analysis"),
        platform(runtime, {"iPhone", engine::platform::Platform::Ios, 640, 1136, false}, "en-US",
                 (fs::remove_all(docs), fs::create_directories(docs), docs),
                 pollora::settings::kResourceDir) {
    std::ofstream(docs / "draw_history_type2.json") << totoHistory(draws);
    app = std::make_unique<pollora::App>(runtime, platform.services(), fonts, 1,
                                         "http://127.0.0.1:1");
    app->start();
    app->runtime().advance(2600);
  }
  ~LoadedApp() {
    app.reset();
    fs::remove_all(docs);
  }
  engine::TableView* figures() {
    for (auto* child : app->composer().current()->view().children())
      if (auto* list = dynamic_cast<engine::TableView*>(child); list && list->name == "tb_figures")
        return list;
    return nullptr;
  }
  void frame() {
    app->runtime().advance(engine::Runtime::kFrameMs);
    app->stage().draw(renderer);
  }

  fs::path docs;
  engine::Runtime runtime;
  engine::MonospaceFonts fonts;
  engine::RecordingRenderer renderer;
  backends::headless::RecordingPlatform platform;
  std::unique_ptr<pollora::App> app;
};

void BM_AnalysisToFirstFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    loaded.app->composer().gotoScene("scr_analyst1");
    loaded.frame();
    auto* list = loaded.figures();
    if (!list || list->renderedRows().empty()) state.SkipWithError("no rows");
    state.PauseTiming();
    loaded.app->composer().gotoScene("scr_home");
    loaded.app->runtime().pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnalysisToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each frame moves the list by a row and a half, so rows come into view and leave it.
void BM_AnalysisScrolledFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  loaded.app->composer().gotoScene("scr_analyst1");
  loaded.frame();
  engine::TableView* list = loaded.figures();
  if (!list) {
    state.SkipWithError("no list");
    return;
  }
  float y = 0;
  for (auto _ : state) {
    y -= 105;
    if (-y > list->contentHeight() - 400) y = 0;
    list->scrollToY(y);
    loaded.frame();
    benchmark::DoNotOptimize(loaded.renderer.calls.size());
  }
}
BENCHMARK(BM_AnalysisScrolledFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
