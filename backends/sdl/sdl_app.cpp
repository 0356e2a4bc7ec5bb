/*
 * Ties the window, fonts, renderer and stage together and runs them, either interactively through
 * runLoop or as virtual-clock frames that end in a PNG. When the window fails to open there is no
 * renderer, so run() skips both ways of showing the stage, prints the reason kept in error_ and
 * returns 1.
 */
#include "backends/sdl/sdl_app.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "backends/sdl/software_screen.h"

namespace backends::sdl {

namespace {

// Rounded, and at least 1 so that a tiny content area still has a size: 320.5 points at scale 2
// give 641 pixels.
int pixels(float points, float scale) {
  return std::max(1, static_cast<int>(std::lround(points * scale)));
}

}  // namespace

// Members are built in declaration order, so error_ exists before open() is handed it, and
// runtime_ and fonts_ before the stage that uses them.
SdlApp::SdlApp(const std::string& title, pollora::engine::Vec2 content, float pixelScale,
               const std::filesystem::path& resourceDir)
    : window_(SdlWindow::open(title, pixels(content.x, pixelScale), pixels(content.y, pixelScale),
                              error_)),
      fonts_(findFonts(resourceDir)),
      stage_(runtime_, fonts_, content) {
  if (window_) {
    renderer_ = std::make_unique<SdlRenderer>(
        window_->renderer(), fonts_, resourceDir,
        ScreenMapping::fit(content, pixels(content.x, pixelScale), pixels(content.y, pixelScale)));
  }
}

void SdlApp::tap(pollora::engine::Vec2 point) {
  stage_.touch(pollora::engine::TouchPhase::Began, point);
  stage_.touch(pollora::engine::TouchPhase::Ended, point);
}

void SdlApp::tap(const pollora::engine::DisplayObject& target) {
  const pollora::engine::Box b = target.worldBounds();
  tap({b.x + b.w / 2, b.y + b.h / 2});
}

int SdlApp::run(const std::filesystem::path& frameFile) {
  std::string error = error_;
  if (window_ && frameFile.empty()) {
    runLoop(*window_, *renderer_, runtime_, stage_, {});
  } else if (window_) {
    // Frames a sixtieth of a second apart while the last one changed something or timers,
    // transitions, events or work on the worker are pending.
    constexpr int kMaxFrames = 120;
    for (int frame = 1;; ++frame) {
      SDL_PumpEvents();
      runtime_.advance(pollora::engine::Runtime::kFrameMs);
      const bool more = runtime_.takeActivity() || runtime_.busy() || runtime_.backgroundJobs() > 0;
      stage_.draw(*renderer_);
      // The picture is saved before any present, because SDL leaves the back buffer's contents
      // undefined after one.
      if (!more || frame == kMaxFrames) {
        savePng(window_->renderer(), frameFile, error);
        break;
      }
      SDL_RenderPresent(window_->renderer());
    }
  }
  if (error.empty()) return 0;
  std::cerr << error << "\n";
  return 1;
}

}  // namespace backends::sdl
