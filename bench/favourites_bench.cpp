// What a user feels of the favourites: opening the tab and deleting one, over a long list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "bench_app.h"

namespace {

nlohmann::json favourites(int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int f = 0; f < count; ++f) {
    nlohmann::json r = {{"used", true}, {"draw_no", ""}, {"no7", ""}, {"no8", ""}};
    if (f % 2 == 0) {
      r["drawtype"] = 1;
      for (int i = 1; i <= 6; ++i) r["no" + std::to_string(i)] = (f + i * 7) % 45 + 1;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04d", f % 10000);
      r["drawtype"] = 2;
      r["no1"] = buf;
      for (int i = 2; i <= 6; ++i) r["no" + std::to_string(i)] = "";
    }
    list.push_back(std::move(r));
  }
  return list;
}

// The app loaded with `count` favourites.
struct LoadedApp : bench::LoadedApp {
  explicit LoadedApp(int count)
      : bench::LoadedApp("favourites", {{"user_fav.json", favourites(count).dump()}}) {}

  engine::TableView* list() { return bench::firstTable(current()); }
  // Opens the tab's screen and draws its first frame; false when that frame shows no row.
  bool open() {
    app.composer().gotoScene("scr_favourite");
    app.runtime().advance(engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
    return list() && !list()->renderedRows().empty();
  }
  // Taps the top row's delete button and draws the next frame.
  void deleteTop() {
    if (auto* button = bench::findInside(*list()->row(1), "btn_delete")) tap(*button);
    app.runtime().advance(engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
  }
};

void BM_FavouritesToFirstFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!loaded.open()) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(loaded.renderer.calls.size());
    state.PauseTiming();
    loaded.app.composer().gotoScene("scr_home");
    loaded.app.runtime().pump();
    loaded.renderer.calls.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FavouritesToFirstFrame)->Arg(30)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole list is written and read back at each deletion, so this grows with the list.
void BM_DeleteAFavourite(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LoadedApp loaded(count);
  const nlohmann::json spare = favourites(1)[0];
  if (!loaded.open()) state.SkipWithError("no rows");
  for (auto _ : state) {
    loaded.deleteTop();
    state.PauseTiming();
    if (loaded.list()->numRows() != count - 1) state.SkipWithError("nothing deleted");
    auto& favs = loaded.app.context().lists.favourite_draw;
    favs = favs.appended(spare.dump());
    loaded.list()->insertRow({.height = 50});
    loaded.renderer.calls.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteAFavourite)->Arg(30)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
