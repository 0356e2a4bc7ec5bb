// What a user feels of the checking tab on a software renderer: opening it to its first frame,
// and a frame while six bursts of a lucky pick are in flight.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/app_context.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "build_settings.h"
#include "engine/widgets/emitter.h"

namespace {

namespace fs = std::filesystem;

// The app past its loading scene on a device's own pixels, drawing into a software screen.
struct CheckingApp {
  explicit CheckingApp(const std::string& deviceName)
      : device([&] {
          std::string error;
          return *backends::desktop::deviceFor(deviceName, error);
        }()),
        docs(fs::temp_directory_path() / ("pollora-bench-checking-" + deviceName)),
        platform(runtime, device, "en-US",
                 (fs::remove_all(docs), fs::create_directories(docs), docs),
                 pollora::settings::kResourceDir),
        fonts(backends::sdl::findFonts(pollora::settings::kResourceDir)),
        screen(device.pixelWidth, device.pixelHeight) {
    app = std::make_unique<pollora::App>(runtime, platform.services(), fonts, 1,
                                         "http://127.0.0.1:1");
    const pollora::ScreenMetrics& m = app->metrics();
    renderer = std::make_unique<backends::sdl::SdlRenderer>(
        screen, fonts, pollora::settings::kResourceDir,
        backends::sdl::ScreenMapping::fit({m.W, m.H}, device.pixelWidth, device.pixelHeight));
    app->start();
    app->runtime().advance(2600);
  }
  ~CheckingApp() {
    renderer.reset();
    app.reset();
    fs::remove_all(docs);
  }
  void frame() {
    app->stage().draw(*renderer);
    SDL_RenderFlush(screen.renderer());
  }
  void tap(const std::string& name) {
    engine::DisplayObject* target = find(app->stage().root(), name);
    if (!target) return;
    const auto b = target->worldBounds();
    app->stage().touch(engine::TouchPhase::Began, {b.x + b.w / 2, b.y + b.h / 2});
    app->stage().touch(engine::TouchPhase::Ended, {b.x + b.w / 2, b.y + b.h / 2});
  }
  static engine::DisplayObject* find(engine::DisplayObject& node, const std::string& name) {
    if (node.name == name) return &node;
    if (auto* g = dynamic_cast<engine::Group*>(&node))
      for (auto* c : g->children())
        if (auto* hit = find(*c, name)) return hit;
    return nullptr;
  }

  engine::platform::DeviceInfo device;
  fs::path docs;
  engine::Runtime runtime;
  backends::headless::RecordingPlatform platform;
  backends::sdl::SdlFonts fonts;
  backends::sdl::SoftwareScreen screen;
  std::unique_ptr<backends::sdl::SdlRenderer> renderer;
  std::unique_ptr<pollora::App> app;
};

void BM_CheckingOpen(benchmark::State& state, const std::string& deviceName) {
  CheckingApp c(deviceName);
  for (auto _ : state) {
    c.app->composer().gotoScene("scr_checking_draw");
    c.app->runtime().advance(engine::Runtime::kFrameMs);
    c.frame();
  }
}

void BM_CheckingBurstFrame(benchmark::State& state, const std::string& deviceName) {
  CheckingApp c(deviceName);
  c.app->composer().gotoScene("scr_checking_draw");
  c.app->runtime().advance(engine::Runtime::kFrameMs);
  c.tap("btn_lucky");
  // All six passes have run, none of their stars has faded yet.
  c.app->runtime().advance(1250);
  auto* emitter =
      dynamic_cast<engine::Emitter*>(CheckingApp::find(c.app->stage().root(), "press_effect"));
  for (auto _ : state) c.frame();
  state.counters["particles"] = emitter ? static_cast<double>(emitter->particleCount()) : 0;
}

const bool kRegistered = [] {
  for (const char* dev : {"iphone-classic", "iphone-tall"}) {
    benchmark::RegisterBenchmark((std::string("BM_CheckingOpen/") + dev).c_str(), BM_CheckingOpen,
                                 std::string(dev))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_CheckingBurstFrame/") + dev).c_str(),
                                 BM_CheckingBurstFrame, std::string(dev))
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
