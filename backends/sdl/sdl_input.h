#pragma once
#include <SDL.h>

#include <functional>

#include "backends/sdl/screen_mapping.h"
#include "pollora/engine/events.h"

namespace backends::sdl {

// What an SDL event means to the app. The mouse stands in for a finger; Escape and the
// Android back key are the hardware back key; S is a shake of the device.
struct InputEvent {
  enum class Kind { None, Touch, Wheel, Key, Shake, Quit, Redraw };
  Kind kind = Kind::None;
  pollora::engine::TouchPhase phase = pollora::engine::TouchPhase::Began;
  pollora::engine::Vec2 point;  // content points
  float wheelDy = 0;            // points; positive when the wheel turns away from the user
  pollora::engine::KeyEvent key;
};

inline constexpr float kWheelStepPoints = 40;
inline constexpr SDL_Keycode kShakeKey = SDLK_s;

class InputTranslator {
 public:
  // `windowToScreen` maps window coordinates to device pixels, for events that SDL does not
  // convert itself (the wheel's mouse position); identity when empty.
  explicit InputTranslator(
      ScreenMapping mapping,
      std::function<pollora::engine::Vec2(pollora::engine::Vec2)> windowToScreen = {})
      : mapping_(mapping), windowToScreen_(std::move(windowToScreen)) {}
  // Mouse and key events arrive in device pixels (the renderer's logical size).
  InputEvent translate(const SDL_Event& e);
  bool touching() const { return touching_; }

 private:
  ScreenMapping mapping_;
  std::function<pollora::engine::Vec2(pollora::engine::Vec2)> windowToScreen_;
  bool touching_ = false;
};

}  // namespace backends::sdl
