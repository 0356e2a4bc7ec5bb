#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace backends::sdl {

// What a small program needs to show a stage in a window: the window, the fonts (found with
// findFonts), the renderer, a runtime and a stage of a content area `content` points large,
// shown at `pixelScale` pixels a point. The stage and runtime are there even when the window
// could not open, so the program builds its tree alike; run() then says why.
class SdlApp {
 public:
  SdlApp(const std::string& title, pollora::engine::Vec2 content, float pixelScale,
         const std::filesystem::path& resourceDir = ".");
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  pollora::engine::Runtime& runtime() { return runtime_; }
  pollora::engine::Stage& stage() { return stage_; }
  const SdlFonts& fonts() const { return fonts_; }
  // Null when the window could not open.
  SdlWindow* window() const { return window_.get(); }

  // A finger's tap: a touch begun and ended at `point` (content points), or at the centre of
  // `target` on screen.
  void tap(pollora::engine::Vec2 point);
  void tap(const pollora::engine::DisplayObject& target);

  // Shows the stage until the window closes. Given `frameFile`, runs the frames of the
  // runtime's virtual clock instead until nothing more is under way (two seconds at most),
  // saves the last one there as a PNG and returns: a picture without a display. Returns the
  // program's exit status: 0, or 1 once it has said why on stderr.
  int run(const std::filesystem::path& frameFile = {});

 private:
  // In this order so that the renderer's textures go before the window's renderer, and the
  // stage's objects before the runtime and fonts they use.
  std::string error_;  // why the window did not open
  std::unique_ptr<SdlWindow> window_;
  SdlFonts fonts_;
  std::unique_ptr<SdlRenderer> renderer_;
  pollora::engine::Runtime runtime_;
  pollora::engine::Stage stage_;
};

}  // namespace backends::sdl
