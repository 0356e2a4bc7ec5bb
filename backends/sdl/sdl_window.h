#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace backends::sdl {

// A desktop window showing a phone's screen. The renderer draws in the device's pixels; SDL
// scales them to the window, which is smaller when the desktop is.
class SdlWindow {
 public:
  // On failure (no display, say) returns null and `error` says why.
  static std::unique_ptr<SdlWindow> open(const std::string& title, int pixelWidth, int pixelHeight,
                                         std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool vsync() const { return vsync_; }
  // Window coordinates to device pixels.
  pollora::engine::Vec2 windowToScreen(pollora::engine::Vec2 p) const;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool videoInit_ = false;
};

// What the loop needs of things outside the engine.
struct LoopHooks {
  std::function<void()> poll;     // every pass: moves downloads on
  std::function<bool()> pending;  // work outside the runtime under way (downloads)
  std::function<void(pollora::engine::Renderer&)> drawOverlay;  // drawn above the stage (adverts)
  std::function<bool()> overlayChanged;                         // the overlay needs drawing
  // A touch that the overlay takes goes no further; true when taken.
  TouchIntercept interceptTouch;
  std::function<bool()> quit;  // the app asked to exit
};

// How long the loop may wait for an event, in ms; -1 for as long as it takes. `animating`: the
// last pass drew or work outside the runtime is under way, so the next pass is a frame later;
// `deadline`: the runtime's next work on its clock, which started at `startTicks`.
int loopWaitMs(uint64_t nowTicks, uint64_t lastPassTicks, uint64_t startTicks, bool animating,
               std::optional<double> deadline);

// Runs the app on the real clock until the window closes or the app exits. Draws only when
// something changed; between frames it sleeps until the next event or the runtime's next timer.
void runLoop(SdlWindow& window, SdlRenderer& renderer, pollora::engine::Runtime& runtime,
             pollora::engine::Stage& stage, const LoopHooks& hooks);

}  // namespace backends::sdl
