// What a user feels of the first check of a session over a long history of the sample data's
// records, from the tap on the check button through the cross-fade: the event thread's work
// alone (until the list's rows are made) beside one stat of the history file, and every frame of
// the fade drawn by the software renderer with the app's fonts, beside a frame of the open list.
// The medians are the counters.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The sample histories of `draws` draws, made once a process.
const std::map<std::string, std::string>& histories(int draws) {
  static std::map<int, std::map<std::string, std::string>> made;
  auto it = made.find(draws);
  if (it == made.end())
    it = made.emplace(draws,
                      std::map<std::string, std::string>{
                          {"draw_history_type2.json", sampleTotoHistory(draws)},
                          {"draw_history_type1.json", fourDHistory(draws)}})
             .first;
  return it->second;
}

// The app on the checking tab of a fresh session (bench::Session: fonts opened afresh, images
// decoded ahead, the loading scene's frames), with a TOTO file and a 4D history of `draws` draws,
// on a device's software screen with the app's fonts. The pads are worked by taps, as a user
// works them.
struct CheckingApp {
  CheckingApp(int draws, const pollora::engine::platform::DeviceInfo& device)
      : session("overlay", device, histories(draws)) {
    session.toHome();
    app.composer().gotoScene("scr_checking_draw");
    session.step();
    session.step();
  }

  bool tap(const std::string& name) {
    pollora::engine::DisplayObject* target = bench::findInside(app.stage().root(), name);
    if (target) session.loaded.tap(*target);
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
  pollora::engine::TableView* list() {
    pollora::engine::Scene* overlay = app.composer().overlay();
    return overlay ? bench::firstTable(*overlay) : nullptr;
  }

  // The check button tapped and the clock run frame by frame over the cross-fade to the frame
  // that makes the list's rows, each frame drawn when `draw`; the time of each step (the tap
  // and each frame) in `steps`. False when no row was made.
  bool check(bool draw, std::vector<double>& steps) {
    steps.clear();
    steps.push_back(msOf([&] { tap("btn_check"); }));
    const double end = app.runtime().now() + 250 + pollora::engine::Runtime::kFrameMs;
    while (app.runtime().now() < end)
      steps.push_back(msOf([&] {
        app.runtime().advance(pollora::engine::Runtime::kFrameMs);
        if (draw) frame();
      }));
    const pollora::engine::TableView* l = list();
    return l && !l->renderedRows().empty();
  }
  void close() {
    tap("btn_back");
    app.runtime().advance(pollora::engine::Runtime::kFrameMs);
  }
  void frame() { session.frame(); }

  bench::Session session;
  pollora::App& app = session.loaded.app;
};

enum class Kind { Toto, FourD };

CheckingApp& ready(std::unique_ptr<CheckingApp>& app, int draws, Kind kind,
                   const pollora::engine::platform::DeviceInfo& device = bench::phone()) {
  app = std::make_unique<CheckingApp>(draws, device);
  if (kind == Kind::Toto)
    app->pickToto();
  else
    app->pick4d();
  return *app;
}

double sum(const std::vector<double>& v) {
  double t = 0;
  for (double x : v) t += x;
  return t;
}

// The first check of a session, the event thread's work from the tap through the cross-fade to
// the list's rows (each iteration a fresh session, made outside the timing), and its longest
// step (`longest_step_ms`). Beside a TOTO check, its floor: one stat of the history file. A 4D
// check reads the history in memory and has none.
void checkAlone(benchmark::State& state, Kind kind) {
  std::vector<double> checks, longest, stats, steps;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CheckingApp> owner;
    CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), kind);
    const std::string path = (c.session.loaded.docs.path / "draw_history_type2.json").string();
    const bool rows = c.check(false, steps);
    if (!rows) state.SkipWithError("no rows");
    state.SetIterationTime(sum(steps) / 1000);
    checks.push_back(sum(steps));
    longest.push_back(*std::max_element(steps.begin(), steps.end()));
    if (kind == Kind::Toto) {
      struct stat st {};
      stats.push_back(msOf([&] { benchmark::DoNotOptimize(::stat(path.c_str(), &st)); }));
    }
    owner.reset();
    state.ResumeTiming();
  }
  if (checks.empty()) return;
  state.counters["check_ms"] = median(checks);
  state.counters["longest_step_ms"] = median(longest);
  if (stats.empty()) return;
  state.counters["stat_us"] = median(stats) * 1000;
  state.counters["beyond_floor_ms"] = median(checks) - median(stats);
}

// The same with every frame of the cross-fade drawn, to the first frame of the list: the whole
// as the iteration's time, the longest frame (`longest_frame_ms`) and the fade's frames
// (`fade_frame_ms`, their median); beside them a frame of the open list (`frame_ms`).
void checkToFirstFrame(benchmark::State& state, Kind kind,
                       const pollora::engine::platform::DeviceInfo& device) {
  std::vector<double> firsts, longest, fades, frames, steps;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CheckingApp> owner;
    CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), kind, device);
    c.frame();
    const bool rows = c.check(true, steps);
    if (!rows) state.SkipWithError("no rows");
    state.SetIterationTime(sum(steps) / 1000);
    firsts.push_back(sum(steps));
    longest.push_back(*std::max_element(steps.begin() + 1, steps.end()));
    fades.insert(fades.end(), steps.begin() + 1, steps.end());
    frames.push_back(msOf([&] { c.frame(); }));
    owner.reset();
    state.ResumeTiming();
  }
  if (firsts.empty()) return;
  state.counters["longest_frame_ms"] = median(longest);
  state.counters["fade_frame_ms"] = median(fades);
  state.counters["frame_ms"] = median(frames);
}

void BM_TotoCheck(benchmark::State& state) {
  checkAlone(state, Kind::Toto);
}
BENCHMARK(BM_TotoCheck)
    ->Arg(300)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

const bool kFirstFrames = [] {
  for (const char* dev : {"phone", "iphone-tall", "android-tablet"})
    for (const int draws : {300, 100000}) {
      const std::string d(dev);
      if (d != "phone" && draws != 300) continue;
      const pollora::engine::platform::DeviceInfo device =
          d == "phone" ? bench::phone() : bench::deviceNamed(d);
      for (const Kind kind : {Kind::Toto, Kind::FourD})
        benchmark::RegisterBenchmark(
            ((kind == Kind::Toto ? "BM_TotoCheckToFirstFrame/" : "BM_FourDCheckToFirstFrame/") + d)
                .c_str(),
            [kind, device](benchmark::State& state) { checkToFirstFrame(state, kind, device); })
            ->Arg(draws)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

// The floors on their own: a stat of the history file, and a frame of the open list.
void BM_StatOfTheTotoFile(benchmark::State& state) {
  CheckingApp c(static_cast<int>(state.range(0)), bench::phone());
  const std::string path = (c.session.loaded.docs.path / "draw_history_type2.json").string();
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &st));
}
BENCHMARK(BM_StatOfTheTotoFile)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TotoCheckFrame(benchmark::State& state) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), Kind::Toto);
  std::vector<double> steps;
  if (!c.check(true, steps)) state.SkipWithError("no rows");
  for (auto _ : state) c.frame();
}
BENCHMARK(BM_TotoCheckFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// Scrolling the open list: each frame moves it by a third of a row's height (turning at an
// end), so rows come into view and go as under a dragging finger; drawn as above.
void BM_TotoCheckScrollFrame(benchmark::State& state) {
  std::unique_ptr<CheckingApp> owner;
  CheckingApp& c = ready(owner, static_cast<int>(state.range(0)), Kind::Toto);
  std::vector<double> steps;
  if (!c.check(true, steps)) state.SkipWithError("no rows");
  pollora::engine::TableView& list = *c.list();
  float step = -pollora::kTotoRowHeight / 3;
  for (auto _ : state) {
    const float before = list.getContentPosition();
    list.scrollBy(step);
    if (list.getContentPosition() == before) step = -step;
    c.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    c.frame();
  }
  state.counters["rendered"] = static_cast<double>(list.renderedRows().size());
}
BENCHMARK(BM_TotoCheckScrollFrame)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FourDCheck(benchmark::State& state) {
  checkAlone(state, Kind::FourD);
}
BENCHMARK(BM_FourDCheck)
    ->Arg(300)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
