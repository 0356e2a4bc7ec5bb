// What a user feels of the favourites: opening the tab and deleting one, over a long list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/logic/stored_files.h"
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

  pollora::engine::TableView* list() { return bench::firstTable(current()); }
  // Opens the tab's screen and draws its first frame; false when that frame shows no row.
  bool open() {
    app.composer().gotoScene("scr_favourite");
    app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    app.stage().draw(renderer);
    return list() && !list()->renderedRows().empty();
  }
  // Taps the top row's delete button and draws the next frame.
  void deleteTop() {
    if (auto* button = bench::findInside(*list()->row(1), "btn_delete")) tap(*button);
    app.runtime().advance(pollora::engine::Runtime::kFrameMs);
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

// Deleting the top favourite of `count`, from the tap until the file holds the list without it:
// the list edit on the event thread, then serialising, writing, syncing and renaming on the
// worker, and freeing the list it replaced. The floor beside it writes the same bytes.
struct Deletion {
  explicit Deletion(int count) : loaded(count), count(count) {
    if (!loaded.open()) ok = false;
  }
  // The tap, and what the event thread does for it.
  void tap() {
    if (auto* button = bench::findInside(*loaded.list()->row(1), "btn_delete")) loaded.tap(*button);
  }
  // Puts a favourite back at the end, so that every deletion takes one of `count`.
  bool refill() {
    auto& ctx = loaded.app.context();
    if (loaded.list()->numRows() != count - 1) return false;
    ctx.lists.favourite_draw = ctx.lists.favourite_draw.appended(spare);
    // A deletion is made to the file as it holds then, so the file gets the spare as well.
    if (!pollora::writeFileAtomically(file(), ctx.lists.favourite_draw.text())) return false;
    loaded.list()->insertRow({.height = 50});
    // The rows that moved up are drawn again, as the next frame would.
    loaded.list()->update();
    loaded.renderer.calls.clear();
    return true;
  }
  std::filesystem::path file() const { return loaded.docs.path / "user_fav.json"; }

  LoadedApp loaded;
  int count;
  bool ok = true;
  const std::string spare = favourites(1)[0].dump();
};

// The whole deletion, the worker's part included: on the virtual clock a step waits for it.
void BM_DeleteAFavourite(benchmark::State& state) {
  Deletion d(static_cast<int>(state.range(0)));
  if (!d.ok) state.SkipWithError("no rows");
  auto& runtime = d.loaded.app.runtime();
  for (auto _ : state) {
    d.tap();
    // The row goes once the write is stored: the worker's part, then its outcome.
    runtime.finishBackground();
    runtime.pump();
    state.PauseTiming();
    if (!d.refill()) {
      state.SkipWithError("nothing deleted");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(d.file()));
}
BENCHMARK(BM_DeleteAFavourite)->Arg(30)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the tap costs the event thread alone: on the real clock a step never waits for the worker,
// whose write is let finish outside the timing.
void BM_DeleteAFavouriteOnTheEventThread(benchmark::State& state) {
  Deletion d(static_cast<int>(state.range(0)));
  if (!d.ok) state.SkipWithError("no rows");
  auto& runtime = d.loaded.app.runtime();
  runtime.setClock(pollora::engine::Clock::Real);
  for (auto _ : state) {
    d.tap();
    runtime.pump();
    state.PauseTiming();
    runtime.finishBackground();
    runtime.pump();
    if (!d.refill()) {
      state.SkipWithError("nothing deleted");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteAFavouriteOnTheEventThread)
    ->Arg(30)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The floor: writing the bytes a deletion stores, synced and renamed over the file, as every
// stored file is written.
void BM_DeleteAFavouriteFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Deletion d(count);
  if (!d.ok) state.SkipWithError("no rows");
  d.tap();
  d.loaded.app.runtime().pump();
  const std::string bytes = d.loaded.app.context().lists.favourite_draw.text();
  for (auto _ : state)
    if (!pollora::writeFileAtomically(d.file(), bytes)) state.SkipWithError("not written");
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DeleteAFavouriteFloor)
    ->Arg(30)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
