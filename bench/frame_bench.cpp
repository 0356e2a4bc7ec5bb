// What a user feels of drawing without a GPU: one frame of a screen on SDL's software renderer at
// a device's own pixels, beside the cheapest frame there is (one fill of the whole screen), both
// as benchmarks of their own and taken in turn within each frame's benchmark (`fills`: the frame
// in fills).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// The app on the seed data, past its loading scene, showing `scene`; each iteration draws the
// whole stage and rasterises it.
void BM_SoftwareFrame(benchmark::State& state, const std::string& scene,
                      const std::string& deviceName) {
  const auto d = deviceNamed(deviceName);
  backends::sdl::SdlFonts fonts(backends::sdl::findFonts(pollora::settings::kResourceDir));
  bench::LoadedApp loaded("frame-" + deviceName, {}, d, &fonts);
  bench::SoftwareCanvas canvas(loaded.app, d, fonts);
  loaded.app.composer().gotoScene(scene);
  loaded.app.runtime().advance(1000);
  for (auto _ : state) canvas.draw(loaded.app.stage());
  state.counters["pixels"] = static_cast<double>(d.pixelWidth) * d.pixelHeight;
  // Beside its floor: frames and fills of the same screen taken in turn, so that both see the
  // same machine; the medians and their ratio.
  std::vector<double> frames, fills;
  SDL_Renderer* r = canvas.screen.renderer();
  for (int i = 0; i < 15; ++i) {
    fills.push_back(msOf([&] {
      SDL_SetRenderDrawColor(r, 255, 248, 220, 255);
      SDL_RenderClear(r);
      SDL_RenderFlush(r);
    }));
    frames.push_back(msOf([&] { canvas.draw(loaded.app.stage()); }));
  }
  state.counters["fill_ms"] = median(fills);
  state.counters["fills"] = median(frames) / median(fills);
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

const char* const kDevices[] = {"iphone-classic", "iphone-tall"};

const bool kRegistered = [] {
  for (const char* dev : kDevices)
    benchmark::RegisterBenchmark((std::string("BM_FullScreenFill/") + dev).c_str(),
                                 BM_FullScreenFill, std::string(dev))
        ->Unit(benchmark::kMillisecond);
  for (const auto& s : kScreens)
    for (const char* dev : kDevices)
      benchmark::RegisterBenchmark((std::string("BM_SoftwareFrame/") + s.label + "/" + dev).c_str(),
                                   BM_SoftwareFrame, std::string(s.scene), std::string(dev))
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
