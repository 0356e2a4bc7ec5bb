// What a user feels of the checking tab on a software renderer: opening it to its first frame,
// and a frame while six bursts of a lucky pick are in flight.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// The copies of one image a frame draws, with their maps; nothing is drawn.
class CopiesOf : public engine::Renderer {
 public:
  struct Copy {
    engine::Affine m;
    engine::Vec2 size;
    float alpha;
    engine::BlendMode blend;
  };
  explicit CopiesOf(std::string path) : path_(std::move(path)) {}
  std::vector<Copy> copies;

  void beginFrame(engine::Color) override { copies.clear(); }
  void rect(const engine::Affine&, engine::Vec2, float, engine::Color, engine::Color, float,
            float) override {}
  void image(const std::string& path, const engine::Affine& m, engine::Vec2 size, float alpha,
             engine::BlendMode blend) override {
    if (path == path_) copies.push_back({m, size, alpha, blend});
  }
  void text(const std::string&, const engine::TextStyle&, const engine::Affine&, engine::Vec2,
            float) override {}
  void pushClip(const engine::Affine&, engine::Vec2) override {}
  void popClip() override {}
  void endFrame() override {}

 private:
  std::string path_;
};

// How many pixels the stars of a frame reach: `covered`, the pixels of their boxes on screen;
// `drawn`, those a star changes, found by drawing each star alone onto black.
struct StarPixels {
  double covered = 0, drawn = 0;
};

StarPixels starPixels(CheckingApp& c, const engine::Emitter& emitter) {
  CopiesOf stars(emitter.type.image);
  c.app->stage().draw(stars);
  SDL_Surface* s = c.screen.surface();
  const SDL_Rect whole{0, 0, s->w, s->h};
  SDL_FillRect(s, nullptr, 0xFF000000u);
  const engine::Affine toPixels = c.renderer->mapping().contentToPixels();
  StarPixels out;
  for (const CopiesOf::Copy& copy : stars.copies) {
    const engine::Affine px = toPixels * copy.m;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{copy.size.x, 0},
                                      engine::Vec2{0, copy.size.y}, copy.size}) {
      const engine::Vec2 p = px.apply(corner);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1) - std::floor(x0)),
                       static_cast<int>(std::ceil(y1) - std::floor(y0))};
    SDL_Rect r;
    if (!SDL_IntersectRect(&box, &whole, &r)) continue;
    out.covered += static_cast<double>(r.w) * r.h;
    c.renderer->image(emitter.type.image, copy.m, copy.size, copy.alpha, copy.blend);
    SDL_RenderFlush(c.screen.renderer());
    for (int y = r.y; y < r.y + r.h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = r.x; x < r.x + r.w; ++x) out.drawn += (row[x] & 0xFFFFFFu) != 0;
    }
    SDL_FillRect(s, &r, 0xFF000000u);
  }
  return out;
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
  // What the renderer's own turned copies sampled of their boxes, in the last frame.
  state.counters["visited_pixels"] = static_cast<double>(c.renderer->turnedCopies().visitedPixels);
  state.counters["particles"] = emitter ? static_cast<double>(emitter->particleCount()) : 0;
  // In full screens' worth of pixels: what the stars' boxes span, and what they change.
  if (emitter) {
    const StarPixels stars = starPixels(c, *emitter);
    const double screen = static_cast<double>(c.device.pixelWidth) * c.device.pixelHeight;
    state.counters["covered_pixels"] = stars.covered;
    state.counters["drawn_pixels"] = stars.drawn;
    state.counters["covered_fills"] = stars.covered / screen;
    state.counters["drawn_fills"] = stars.drawn / screen;
  }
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
