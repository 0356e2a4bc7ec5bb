// What a user feels of drawing without a GPU: a screen's first frame of a session on SDL's
// software renderer at a device's own pixels, beside the cheapest frame there is (one fill of the
// whole screen) and the same screen's later frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_app.h"
#include "software_canvas.h"

namespace {

using bench::deviceNamed;

using bench::median;
using bench::msOf;

void BM_FullScreenFill(benchmark::State& state, const std::string& deviceName) {
  const auto d = deviceNamed(deviceName);
  backends::sdl::SoftwareScreen screen(d.pixelWidth, d.pixelHeight);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(screen.renderer(), 255, 248, 220, 255);
    SDL_RenderClear(screen.renderer());
    SDL_RenderFlush(screen.renderer());
  }
  state.counters["pixels"] = static_cast<double>(d.pixelWidth) * d.pixelHeight;
}

// A tab's first frame in a session: from the tab's screen opened (the latest results: from the
// loading scene's last frame) to its first frame rasterised, in a fresh session each time
// (bench::Session: fonts, images decoded ahead, the loading scene's frames). Beside it, in the
// same run, its floors: the same screen opened again (`again_ms`: its images and texts in the
// renderer), a frame of the screen as it stands (`still_ms`) and one fill of the screen
// (`fill_ms`); `fills` is the first frame in fills.
void BM_SoftwareFrame(benchmark::State& state, const std::string& scene,
                      const std::string& deviceName) {
  const auto d = deviceNamed(deviceName);
  std::vector<double> firsts, again, still, fills;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<bench::Session>("frame-" + deviceName, d);
    pollora::engine::Runtime& rt = s->app().runtime();
    if (scene == "scr_home") {
      rt.advanceTo(2499);  // the loading scene's last frame: the latest results come next
      s->frame();
    } else {
      s->toHome();
    }
    const double first = msOf([&] {
      if (scene != "scr_home") s->app().composer().gotoScene(scene);
      s->step();
    });
    state.SetIterationTime(first / 1000);
    firsts.push_back(first);
    s->step();
    still.push_back(msOf([&] { s->frame(); }));
    again.push_back(msOf([&] {
      s->app().composer().gotoScene(scene);
      s->step();
    }));
    SDL_Renderer* r = s->canvas.screen.renderer();
    fills.push_back(msOf([&] {
      SDL_SetRenderDrawColor(r, 255, 248, 220, 255);
      SDL_RenderClear(r);
      SDL_RenderFlush(r);
    }));
    s.reset();
    state.ResumeTiming();
  }
  state.counters["pixels"] = static_cast<double>(d.pixelWidth) * d.pixelHeight;
  if (firsts.empty()) return;
  state.counters["again_ms"] = median(again);
  state.counters["still_ms"] = median(still);
  state.counters["fill_ms"] = median(fills);
  state.counters["fills"] = median(firsts) / median(fills);
}

// Every screen that is built, by the name a user knows it by.
const struct {
  const char* label;
  const char* scene;
} kScreens[] = {
    {"latest", "scr_home"},
    {"history", "scr_drawhistory"},
    {"checking", "scr_checking_draw"},
    {"analysis", "scr_analyst1"},
    {"favourites", "scr_favourite"},
    {"hot-cold", "scr_freq_numbers"},
};

const char* const kDevices[] = {"iphone-classic", "iphone-tall", "android-tablet"};

const bool kRegistered = [] {
  for (const char* dev : kDevices)
    benchmark::RegisterBenchmark((std::string("BM_FullScreenFill/") + dev).c_str(),
                                 BM_FullScreenFill, std::string(dev))
        ->Unit(benchmark::kMillisecond);
  for (const auto& s : kScreens)
    for (const char* dev : kDevices)
      benchmark::RegisterBenchmark((std::string("BM_SoftwareFrame/") + s.label + "/" + dev).c_str(),
                                   BM_SoftwareFrame, std::string(s.scene), std::string(dev))
          ->UseManualTime()
          ->Iterations(8)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
