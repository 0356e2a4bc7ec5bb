// What a user feels of a check: from the check to the first frame of the list, drawn by the
// software renderer with the app's fonts, over a long history of the sample data's records;
// beside it, what it cannot do without: one stat of the history file, and one frame of the list
// once it is open.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ui/check_overlay.h"
#include "bench_app.h"
#include "software_canvas.h"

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

// The app loaded, with a TOTO file and a 4D history of `draws` draws, and a full pad, drawn on
// a software screen with the app's fonts.
struct LoadedApp {
  explicit LoadedApp(int draws)
      : fonts(backends::sdl::findFonts(pollora::settings::kResourceDir)),
        loaded("overlay",
               {{"draw_history_type2.json", sampleTotoHistory(draws)},
                {"draw_history_type1.json", fourDHistory(draws)}},
               bench::phone(), &fonts),
        canvas(loaded.app, bench::phone(), fonts) {
    for (int n = 5; n <= 45; n += 5) pad.set(static_cast<size_t>(n));
  }

  // Opens the overlay, lets the cross-fade end and draws the first frame of the list; false
  // when that frame shows no row.
  bool check(const std::string& overlay, const pollora::CheckArgs& args) {
    auto& app = loaded.app;
    app.composer().showOverlay(overlay, {engine::Effect::CrossFade, 250, args});
    app.runtime().advance(250 + engine::Runtime::kFrameMs);
    canvas.draw(app.stage());
    const engine::TableView* list = bench::firstTable(*app.composer().overlay());
    return list && !list->renderedRows().empty();
  }

  pollora::TotoPicks pad;  // every fifth number picked
  backends::sdl::SdlFonts fonts;
  bench::LoadedApp loaded;
  bench::SoftwareCanvas canvas;
};

// From the check to the first frame, the overlay then closed again outside the timing.
void checkEachTime(benchmark::State& state, const std::string& overlay,
                   pollora::CheckArgs (*args)(const LoadedApp&)) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!loaded.check(overlay, args(loaded))) state.SkipWithError("no rows");
    state.PauseTiming();
    loaded.loaded.app.composer().hideOverlay();
    loaded.loaded.app.runtime().pump();
    state.ResumeTiming();
  }
}

void BM_TotoCheckToFirstFrame(benchmark::State& state) {
  checkEachTime(state, "check_toto_draw",
                [](const LoadedApp& a) { return pollora::CheckArgs{.picks = a.pad}; });
}
BENCHMARK(BM_TotoCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floors: a stat of the history file, and a frame of the open list.
void BM_StatOfTheTotoFile(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  const std::string path = (loaded.loaded.docs.path / "draw_history_type2.json").string();
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &st));
}
BENCHMARK(BM_StatOfTheTotoFile)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TotoCheckFrame(benchmark::State& state) {
  LoadedApp loaded(static_cast<int>(state.range(0)));
  if (!loaded.check("check_toto_draw", {.picks = loaded.pad})) state.SkipWithError("no rows");
  for (auto _ : state) loaded.canvas.draw(loaded.loaded.app.stage());
}
BENCHMARK(BM_TotoCheckFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FourDCheckToFirstFrame(benchmark::State& state) {
  checkEachTime(state, "check_4d_draw",
                [](const LoadedApp&) { return pollora::CheckArgs{.number = "0101"}; });
}
BENCHMARK(BM_FourDCheckToFirstFrame)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
