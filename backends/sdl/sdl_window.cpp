/*
 * Puts a device's screen in a desktop window and runs the app in it. The window's SDL renderer
 * takes device pixels as its logical size, so drawing needs no knowledge of the window's real
 * size, and input is mapped back the other way. Each pass of the loop waits for an event, a frame
 * or a timer, handles what has come, advances the runtime, and presents a picture if something
 * changed. The wait is worked out afresh from the last pass, so an idle app sleeps.
 */
#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "backends/sdl/sdl_input.h"

namespace backends::sdl {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int pixelWidth,
                                           int pixelHeight, std::string& error) {
  // From here on each early return leaves cleanup to the destructor, which frees just what was
  // made so far.
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  // SDL would fall back to an invisible offscreen window; without a display nobody sees one.
  // A video driver asked for by name (SDL_VIDEODRIVER=dummy in tests) is taken as meant.
  const bool driverAsked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Set before the driver check below, so that its return also gives the video subsystem back.
  w->videoInit_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // DISPLAY can be set and still lead nowhere, so the driver SDL settled on is checked as well.
  if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
    error = "no display: SDL found only its " + driver + " video driver";
    return nullptr;
  }
  // Shrink to the desktop, keeping the device's shape.
  float fit = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // One factor for both sides. A 1080 x 2400 device on a usable 1920 x 1080 gets min(1, 1.69,
    // 0.4275), a window of about 461 x 1026.
    fit = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(pixelWidth),
                    0.95f * static_cast<float>(usable.h) / static_cast<float>(pixelHeight)});
  }
  const int ww = std::max(1, static_cast<int>(static_cast<float>(pixelWidth) * fit));
  const int wh = std::max(1, static_cast<int>(static_cast<float>(pixelHeight) * fit));
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                wh, SDL_WINDOW_SHOWN);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL reads this hint as a texture is created, so it has to precede them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  w->renderer_ =
      SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Any renderer will do, perhaps one without vsync; hence the flags are read back below.
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0)
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_RenderSetLogicalSize(w->renderer_, pixelWidth, pixelHeight);
  return w;
}

SdlWindow::~SdlWindow() {
  // The renderer goes before the window it draws to.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

pollora::engine::Vec2 SdlWindow::windowToScreen(pollora::engine::Vec2 p) const {
  float x = p.x, y = p.y;
  SDL_RenderWindowToLogical(renderer_, static_cast<int>(p.x), static_cast<int>(p.y), &x, &y);
  return {x, y};
}

int loopWaitMs(uint64_t nowTicks, uint64_t lastPassTicks, uint64_t startTicks, bool animating,
               std::optional<double> deadline) {
  constexpr uint64_t kFrameMs = 16;
  std::optional<int64_t> until;  // in ticks
  if (animating) until = static_cast<int64_t>(lastPassTicks + kFrameMs);
  if (deadline) {
    // Rounded up, as waking a fraction early would find nothing due and spin on zero waits.
    const auto due = static_cast<int64_t>(startTicks) + static_cast<int64_t>(std::ceil(*deadline));
    until = until ? std::min(*until, due) : due;
  }
  if (!until) return -1;
  const int64_t wait = *until - static_cast<int64_t>(nowTicks);
  // With the last pass at 1000, start 500, deadline 510.2 and now 1005, the frame is due at 1016
  // and the timer at 1011: wait 6. An overdue time gives 0, since -1 would mean forever.
  return static_cast<int>(std::clamp<int64_t>(wait, 0, INT32_MAX));
}

void runLoop(SdlWindow& window, SdlRenderer& renderer, pollora::engine::Runtime& runtime,
             pollora::engine::Stage& stage, const LoopHooks& hooks) {
  InputTranslator input(renderer.mapping(),
                        [&window](pollora::engine::Vec2 p) { return window.windowToScreen(p); });
  // The real clock: a step never waits for the runtime's worker, which wakes the loop instead
  // when it gives work back.
  runtime.setClock(pollora::engine::Clock::Real, [] {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  const uint64_t start = SDL_GetTicks64();
  uint64_t lastPass = start;
  bool running = true, redraw = true, drew = false;

  auto handle = [&](const SDL_Event& e) {
    switch (dispatchInput(input.translate(e), runtime, stage, hooks.interceptTouch)) {
      case InputEffect::Redraw:
        redraw = true;
        break;
      case InputEffect::Quit:
        running = false;
        break;
      case InputEffect::None:
        break;
    }
  };

  while (running) {
    const bool animating = drew || (hooks.pending && hooks.pending());
    const int wait =
        loopWaitMs(SDL_GetTicks64(), lastPass, start, animating, runtime.nextDeadline());
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
    }
    // Taken before the work, so drawing time counts towards the next frame's 16 ms.
    lastPass = SDL_GetTicks64();
    if (hooks.poll) hooks.poll();
    // Ticks since `start`, the same origin loopWaitMs adds to the deadline.
    runtime.advanceTo(static_cast<double>(lastPass - start), false);
    if (hooks.quit && hooks.quit()) break;
    const bool overlay = hooks.overlayChanged && hooks.overlayChanged();
    // takeActivity stands first because || would skip it whenever a redraw was already due.
    drew = runtime.takeActivity() || redraw || overlay;
    redraw = false;
    if (drew) {
      stage.draw(renderer);
      if (hooks.drawOverlay) hooks.drawOverlay(renderer);
      SDL_RenderPresent(window.renderer());
    }
  }
  runtime.setClock(pollora::engine::Clock::Real);
}

}  // namespace backends::sdl
