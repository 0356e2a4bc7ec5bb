// What a user feels of the checking tab on a software renderer: opening it to its first frame
// (the first time and again), and a frame while six bursts of a lucky pick are in flight, beside
// the floor of that frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/alpha_runs.h"
#include "bench_app.h"
#include "pollora/engine/widgets/emitter.h"
#include "software_canvas.h"

namespace {

using bench::median;
using bench::msOf;

// The app past its loading scene on a device's own pixels, drawing into a software screen.
struct CheckingApp {
  explicit CheckingApp(const std::string& deviceName)
      : device(bench::deviceNamed(deviceName)),
        fonts(backends::sdl::findFonts(pollora::settings::kResourceDir)),
        loaded("checking-" + deviceName, {}, device, &fonts),
        canvas(loaded.app, device, fonts) {}
  void frame() { canvas.draw(app.stage()); }
  void tap(const std::string& name) {
    if (pollora::engine::DisplayObject* target = bench::findInside(app.stage().root(), name))
      loaded.tap(*target);
  }

  pollora::engine::platform::DeviceInfo device;
  backends::sdl::SdlFonts fonts;
  bench::LoadedApp loaded;
  pollora::App& app = loaded.app;
  bench::SoftwareCanvas canvas;
};

// The first open of the checking tab in a session (bench::Session: fonts opened afresh, images
// decoded ahead, the loading scene's frames, then the latest results), to its first frame.
void BM_CheckingOpen(benchmark::State& state, const std::string& deviceName) {
  const auto device = bench::deviceNamed(deviceName);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<bench::Session>("checking-open-" + deviceName, device);
    s->toHome();
    state.ResumeTiming();
    s->app().composer().gotoScene("scr_checking_draw");
    s->step();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

// The tab opened again: the screen built anew, its images and texts already in the renderer.
void BM_CheckingReopen(benchmark::State& state, const std::string& deviceName) {
  CheckingApp c(deviceName);
  for (auto _ : state) {
    c.app.composer().gotoScene("scr_checking_draw");
    c.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    c.frame();
  }
}

// The copies of one image a frame draws, with their maps; nothing is drawn.
class CopiesOf : public pollora::engine::Renderer {
 public:
  struct Copy {
    pollora::engine::Affine m;
    pollora::engine::Vec2 size;
    float alpha;
    pollora::engine::BlendMode blend;
  };
  explicit CopiesOf(std::string path) : path_(std::move(path)) {}
  std::vector<Copy> copies;

  void beginFrame(pollora::engine::Color) override { copies.clear(); }
  void rect(const pollora::engine::Affine&, pollora::engine::Vec2, float, pollora::engine::Color,
            pollora::engine::Color, float, float) override {}
  void image(const std::string& path, const pollora::engine::Affine& m, pollora::engine::Vec2 size,
             float alpha, pollora::engine::BlendMode blend) override {
    if (path == path_) copies.push_back({m, size, alpha, blend});
  }
  void text(const std::string&, const pollora::engine::TextStyle&, const pollora::engine::Affine&,
            pollora::engine::Vec2, float) override {}
  void pushClip(const pollora::engine::Affine&, pollora::engine::Vec2) override {}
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

StarPixels starPixels(CheckingApp& c, const pollora::engine::Emitter& emitter) {
  CopiesOf stars(emitter.type.image);
  c.app.stage().draw(stars);
  SDL_Surface* s = c.canvas.screen.surface();
  const SDL_Rect whole{0, 0, s->w, s->h};
  SDL_FillRect(s, nullptr, 0xFF000000u);
  const pollora::engine::Affine toPixels = c.canvas.renderer.mapping().contentToPixels();
  StarPixels out;
  for (const CopiesOf::Copy& copy : stars.copies) {
    const pollora::engine::Affine px = toPixels * copy.m;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const pollora::engine::Vec2 corner :
         {pollora::engine::Vec2{0, 0}, pollora::engine::Vec2{copy.size.x, 0},
          pollora::engine::Vec2{0, copy.size.y}, copy.size}) {
      const pollora::engine::Vec2 p = px.apply(corner);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1) - std::floor(x0)),
                       static_cast<int>(std::ceil(y1) - std::floor(y0))};
    SDL_Rect r;
    if (!SDL_IntersectRect(&box, &whole, &r)) continue;
    out.covered += static_cast<double>(r.w) * r.h;
    c.canvas.renderer.image(emitter.type.image, copy.m, copy.size, copy.alpha, copy.blend);
    c.canvas.renderer.endFrame();  // light gathered in a layer is added here
    SDL_RenderFlush(c.canvas.screen.renderer());
    for (int y = r.y; y < r.y + r.h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = r.x; x < r.x + r.w; ++x) out.drawn += (row[x] & 0xFFFFFFu) != 0;
    }
    SDL_FillRect(s, &r, 0xFF000000u);
  }
  return out;
}

// The checking tab 1.25 s after a TOTO lucky press: all six passes have run, none of their stars
// has faded yet.
pollora::engine::Emitter* burstInFlight(CheckingApp& c) {
  c.app.composer().gotoScene("scr_checking_draw");
  c.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
  c.tap("btn_lucky");
  c.app.runtime().advance(1250);
  return dynamic_cast<pollora::engine::Emitter*>(
      bench::findInside(c.app.stage().root(), "press_effect"));
}

// The floor of a burst frame: as many pixels as its stars change, each blended once onto the screen
// from a translucent image of the screen's size, nothing turned, scaled or sampled.
struct BurstFloor {
  BurstFloor(SDL_Surface& target, double fills)
      : target(target),
        fills(fills),
        light(SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(light, nullptr, 0x80FFF0B0u);
    runs = backends::sdl::AlphaRuns(*light);
  }
  ~BurstFloor() { SDL_FreeSurface(light); }
  void blend() {
    for (double left = fills; left > 0; left -= 1) {
      const int rows = static_cast<int>(std::ceil(std::min(1.0, left) * target.h));
      backends::sdl::blendRuns(*light, runs, 0, 0, {0, 0, target.w, rows}, target, 255);
    }
    benchmark::DoNotOptimize(target.pixels);
  }

  SDL_Surface& target;
  double fills;
  SDL_Surface* light;
  backends::sdl::AlphaRuns runs;
};

void BM_CheckingBurstFrame(benchmark::State& state, const std::string& deviceName) {
  CheckingApp c(deviceName);
  pollora::engine::Emitter* emitter = burstInFlight(c);
  for (auto _ : state) c.frame();
  // What the renderer's own turned copies sampled of their boxes, in the last frame.
  state.counters["visited_pixels"] =
      static_cast<double>(c.canvas.renderer.turnedCopies().visitedPixels);
  state.counters["particles"] = emitter ? static_cast<double>(emitter->particleCount()) : 0;
  // In full screens' worth of pixels: what the stars' boxes span, and what they change.
  if (emitter) {
    const StarPixels stars = starPixels(c, *emitter);
    const double screen = static_cast<double>(c.device.pixelWidth) * c.device.pixelHeight;
    state.counters["covered_pixels"] = stars.covered;
    state.counters["drawn_pixels"] = stars.drawn;
    state.counters["covered_fills"] = stars.covered / screen;
    state.counters["drawn_fills"] = stars.drawn / screen;
    // Beside its floor: frames and the floor's blending taken in turn, the medians and their
    // ratio.
    BurstFloor base(*c.canvas.screen.surface(), stars.drawn / screen);
    std::vector<double> frames, floors;
    for (int i = 0; i < 9; ++i) {
      floors.push_back(msOf([&] { base.blend(); }));
      frames.push_back(msOf([&] { c.frame(); }));
    }
    state.counters["floor_ms"] = median(floors);
    state.counters["floors"] = median(frames) / median(floors);
  }
}

void BM_CheckingBurstFloor(benchmark::State& state, const std::string& deviceName) {
  CheckingApp c(deviceName);
  pollora::engine::Emitter* emitter = burstInFlight(c);
  const double screen = static_cast<double>(c.device.pixelWidth) * c.device.pixelHeight;
  BurstFloor base(*c.canvas.screen.surface(), emitter ? starPixels(c, *emitter).drawn / screen : 0);
  for (auto _ : state) base.blend();
  state.counters["drawn_fills"] = base.fills;
}

const bool kRegistered = [] {
  for (const char* dev : {"iphone-classic", "iphone-tall", "ipad", "android-tablet"}) {
    const std::string d(dev);
    benchmark::RegisterBenchmark(("BM_CheckingOpen/" + d).c_str(), BM_CheckingOpen, d)
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CheckingReopen/" + d).c_str(), BM_CheckingReopen, d)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CheckingBurstFrame/" + d).c_str(), BM_CheckingBurstFrame, d)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CheckingBurstFloor/" + d).c_str(), BM_CheckingBurstFloor, d)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
