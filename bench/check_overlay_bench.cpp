// What a user feels of a check over a long history of the sample data's records, from the tap on
// the check button: the check alone (until the list's rows are made) beside one stat of the
// history file, and the check to the first frame of the list drawn by the software renderer with
// the app's fonts, beside a frame of the open list. Each floor is taken in turn with what it is
// the floor of, so both see the same machine; the medians are the counters.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/ui/check_overlay.h"
#include "app/ui/draw_rows.h"
#include "bench_app.h"
#include "software_canvas.h"

namespace {

using bench::median;
using bench::msOf;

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

namespace fs = std::filesystem;

// The TOTO history of the sample-data tool: `draws` draws as the service sends them.
std::string sampleTotoHistory(int draws) {
  const fs::path dir = fs::temp_directory_path() / ("pollora-bench-toto-" + std::to_string(draws));
  if (!fs::exists(dir / "draw_history_type2.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + dir.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) return "[]";
  }
  std::ifstream in(dir / "draw_history_type2.json", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The app on the checking tab, with a TOTO file and a 4D history of `draws` draws, drawn on a
// software screen with the app's fonts. The pads are worked by taps, as a user works them.
struct CheckingApp {
  explicit CheckingApp(int draws)
      : fonts(backends::sdl::findFonts(pollora::settings::kResourceDir)),
        loaded("overlay",
               {{"draw_history_type2.json", sampleTotoHistory(draws)},
                {"draw_history_type1.json", fourDHistory(draws)}},
               bench::phone(), &fonts),
        canvas(loaded.app, bench::phone(), fonts) {
    app.composer().gotoScene("scr_checking_draw");
    app.runtime().advance(engine::Runtime::kFrameMs);
  }

  bool tap(const std::string& name) {
    engine::DisplayObject* target = bench::findInside(app.stage().root(), name);
    if (target) loaded.tap(*target);
    return target != nullptr;
  }
  // Every fifth number of the TOTO pad picked.
  void pickToto() {
    for (int n = 5; n <= 45; n += 5) tap("toto_" + std::to_string(n));
  }
  // 1010 on the 4D pad.
  void pick4d() {
    tap("btn_4d");
    for (int p = 1; p <= 4; ++p) tap("digit_" + std::to_string(p) + "_" + std::to_string(p % 2));
    app.runtime().advance(1600);
  }
  engine::TableView* list() {
    engine::Scene* overlay = app.composer().overlay();
    return overlay ? bench::firstTable(*overlay) : nullptr;
  }

  // The check button tapped and the clock moved over the cross-fade to the frame that makes the
  // list's rows; false when no row was made.
  bool check() {
    tap("btn_check");
    app.runtime().advance(250 + engine::Runtime::kFrameMs);
    const engine::TableView* l = list();
    return l && !l->renderedRows().empty();
  }
  void close() {
    tap("btn_back");
    app.runtime().advance(engine::Runtime::kFrameMs);
  }
  void frame() { canvas.draw(app.stage()); }

  backends::sdl::SdlFonts fonts;
  bench::LoadedApp loaded;
  pollora::App& app = loaded.app;
  bench::SoftwareCanvas canvas;
};

enum class Kind { Toto, FourD };

CheckingApp& ready(std::unique_ptr<CheckingApp>& app, int draws, Kind kind) {
  app = std::make_unique<CheckingApp>(draws);
  if (kind == Kind::Toto)
    app->pickToto();
  else
    app->pick4d();
  return *app;
}

// The check alone: the event thread's work from the tap to the list's rows, the overlay closed
// again outside the timing. Beside a TOTO check, its floor: one stat of the history file between
// checks. A 4D check reads the history in memory and has none.
void checkAlone(benchmark::State& state, Kind kind) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), kind);
  const std::string path = (c.loaded.docs.path / "draw_history_type2.json").string();
  std::vector<double> checks, stats;
  for (auto _ : state) {
    bool rows = false;
    const double ms = msOf([&] { rows = c.check(); });
    if (!rows) state.SkipWithError("no rows");
    state.SetIterationTime(ms / 1000);
    checks.push_back(ms);
    c.close();
    if (kind != Kind::Toto) continue;
    struct stat st {};
    stats.push_back(msOf([&] { benchmark::DoNotOptimize(::stat(path.c_str(), &st)); }));
  }
  if (checks.empty()) return;
  state.counters["check_ms"] = median(checks);
  if (stats.empty()) return;
  state.counters["stat_us"] = median(stats) * 1000;
  state.counters["beyond_floor_ms"] = median(checks) - median(stats);
}

// The check to the first frame of the list; beside it, the next frame of the same open list.
void checkToFirstFrame(benchmark::State& state, Kind kind) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), kind);
  std::vector<double> firsts, frames;
  for (auto _ : state) {
    bool rows = false;
    const double ms = msOf([&] {
      rows = c.check();
      c.frame();
    });
    if (!rows) state.SkipWithError("no rows");
    state.SetIterationTime(ms / 1000);
    firsts.push_back(ms);
    frames.push_back(msOf([&] { c.frame(); }));
    c.close();
  }
  if (firsts.empty()) return;
  state.counters["frame_ms"] = median(frames);
  state.counters["beyond_frame_ms"] = median(firsts) - median(frames);
}

void BM_TotoCheck(benchmark::State& state) {
  checkAlone(state, Kind::Toto);
}
BENCHMARK(BM_TotoCheck)->Arg(300)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TotoCheckToFirstFrame(benchmark::State& state) {
  checkToFirstFrame(state, Kind::Toto);
}
BENCHMARK(BM_TotoCheckToFirstFrame)
    ->Arg(300)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floors on their own: a stat of the history file, and a frame of the open list.
void BM_StatOfTheTotoFile(benchmark::State& state) {
  CheckingApp c(static_cast<int>(state.range(0)));
  const std::string path = (c.loaded.docs.path / "draw_history_type2.json").string();
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &st));
}
BENCHMARK(BM_StatOfTheTotoFile)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TotoCheckFrame(benchmark::State& state) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), Kind::Toto);
  if (!c.check()) state.SkipWithError("no rows");
  for (auto _ : state) c.frame();
}
BENCHMARK(BM_TotoCheckFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// Scrolling the open list: each frame moves it by a third of a row's height (turning at an
// end), so rows come into view and go as under a dragging finger; drawn as above.
void BM_TotoCheckScrollFrame(benchmark::State& state) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), Kind::Toto);
  if (!c.check()) state.SkipWithError("no rows");
  engine::TableView& list = *c.list();
  float step = -pollora::kTotoRowHeight / 3;
  for (auto _ : state) {
    const float before = list.getContentPosition();
    list.scrollBy(step);
    if (list.getContentPosition() == before) step = -step;
    c.app.runtime().advance(engine::Runtime::kFrameMs);
    c.frame();
  }
  state.counters["rendered"] = static_cast<double>(list.renderedRows().size());
}
BENCHMARK(BM_TotoCheckScrollFrame)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FourDCheck(benchmark::State& state) {
  checkAlone(state, Kind::FourD);
}
BENCHMARK(BM_FourDCheck)->Arg(300)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FourDCheckToFirstFrame(benchmark::State& state) {
  checkToFirstFrame(state, Kind::FourD);
}
BENCHMARK(BM_FourDCheckToFirstFrame)
    ->Arg(300)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
