// What a user feels of drawing without a GPU: one frame of a screen on SDL's software renderer at
// a device's own pixels, beside the cheapest frame there is (one fill of the whole screen).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "build_settings.h"

namespace {

namespace fs = std::filesystem;

engine::platform::DeviceInfo device(const std::string& name) {
  std::string error;
  return *backends::desktop::deviceFor(name, error);
}

void BM_FullScreenFill(benchmark::State& state, const std::string& deviceName) {
  const auto d = device(deviceName);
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
  const auto d = device(deviceName);
  const fs::path docs = fs::temp_directory_path() / ("pollora-bench-frame-" + deviceName);
  fs::remove_all(docs);
  fs::create_directories(docs);
  engine::Runtime runtime;
  backends::headless::RecordingPlatform platform(runtime, d, "en-US", docs,
                                                 pollora::settings::kResourceDir);
  backends::sdl::SdlFonts fonts(backends::sdl::findFonts(pollora::settings::kResourceDir));
  {
    pollora::App app(runtime, platform.services(), fonts, 1, "http://127.0.0.1:1");
    const pollora::ScreenMetrics& m = app.metrics();
    const auto mapping = backends::sdl::ScreenMapping::fit({m.W, m.H}, d.pixelWidth, d.pixelHeight);
    backends::sdl::SoftwareScreen screen(d.pixelWidth, d.pixelHeight);
    backends::sdl::SdlRenderer renderer(screen, fonts, pollora::settings::kResourceDir, mapping);
    app.start();
    app.runtime().advance(2600);
    app.composer().gotoScene(scene);
    app.runtime().advance(1000);
    for (auto _ : state) {
      app.stage().draw(renderer);
      SDL_RenderFlush(screen.renderer());
    }
    state.counters["pixels"] = static_cast<double>(d.pixelWidth) * d.pixelHeight;
  }
  fs::remove_all(docs);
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
