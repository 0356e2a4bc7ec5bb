// What a user feels of the TOTO analysis: opening the tab to its first frame, and a frame of the
// list while it scrolls, over a long history. Totals are worked out as rows are drawn.
#include <benchmark/benchmark.h>

#include "bench_app.h"

namespace {

// The app past its loading scene over a TOTO history of `draws` draws.
struct AnalysisApp : bench::LoadedApp {
  explicit AnalysisApp(int draws)
      : LoadedApp("analysis", {{"draw_history_type2.json", bench::totoHistory(draws)}}) {}
  pollora::engine::TableView* figures() {
    return dynamic_cast<pollora::engine::TableView*>(
        bench::findInside(current().view(), "tb_figures"));
  }
  void frame() {
    app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
  }
};

void BM_AnalysisToFirstFrame(benchmark::State& state) {
  AnalysisApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    loaded.app.composer().gotoScene("scr_analyst1");
    loaded.frame();
    auto* list = loaded.figures();
    if (!list || list->renderedRows().empty()) state.SkipWithError("no rows");
    state.PauseTiming();
    loaded.app.composer().gotoScene("scr_home");
    loaded.app.runtime().pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnalysisToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each frame moves the list by a row and a half, so rows come into view and leave it.
void BM_AnalysisScrolledFrame(benchmark::State& state) {
  AnalysisApp loaded(static_cast<int>(state.range(0)));
  loaded.app.composer().gotoScene("scr_analyst1");
  loaded.frame();
  pollora::engine::TableView* list = loaded.figures();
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
