// What a user feels of a check: from the check to the first frame of the list, over a long
// history.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench_app.h"

namespace {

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
struct LoadedApp : bench::LoadedApp {
  explicit LoadedApp(int draws)
      : bench::LoadedApp("overlay", {{"draw_history_type2.json", bench::totoHistory(draws)},
                                     {"draw_history_type1.json", fourDHistory(draws)}}) {
    auto& ctx = app.context();
    for (int n = 1; n <= 45; ++n) ctx.lucky_no.push_back({n, n % 5 == 0});
  }

  // Opens the overlay, lets the cross-fade end and draws the first frame of the list; false
  // when that frame shows no row.
  bool check(const std::string& overlay, const nlohmann::json& params) {
    app.composer().showOverlay(overlay, {engine::Effect::CrossFade, 250, params});
    app.runtime().advance(250 + engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
    const engine::TableView* list = bench::firstTable(*app.composer().overlay());
    return list && !list->renderedRows().empty();
  }
};

// From the check to the first frame, the overlay then closed again outside the timing.
void checkEachTime(benchmark::State& state, const std::string& overlay,
                   const nlohmann::json& params) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!loaded.check(overlay, params)) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(loaded.renderer.calls.size());
    state.PauseTiming();
    loaded.app.composer().hideOverlay();
    loaded.app.runtime().pump();
    loaded.renderer.calls.clear();
    state.ResumeTiming();
  }
}

void BM_TotoCheckToFirstFrame(benchmark::State& state) {
  checkEachTime(state, "check_toto_draw", {{"draw_type", 1}});
}
BENCHMARK(BM_TotoCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FourDCheckToFirstFrame(benchmark::State& state) {
  checkEachTime(state, "check_4d_draw", {{"draw_type", 2}, {"fav_number", "0101"}});
}
BENCHMARK(BM_FourDCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
