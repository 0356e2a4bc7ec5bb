#pragma once
#include <SDL.h>

#include <functional>

#include "backends/sdl/screen_mapping.h"
#include "pollora/engine/events.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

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

// What an event asks of the loop that got it, once the app has it.
enum class InputEffect { None, Redraw, Quit };

// Takes a touch before the stage does (an advert over it); true when it took it.
using TouchIntercept =
    std::function<bool(pollora::engine::TouchPhase phase, pollora::engine::Vec2 point)>;

// Hands an event to the app, in every build the same way: touches (unless `intercept` takes
// them) and the wheel to the stage, keys and shakes to the runtime.
InputEffect dispatchInput(const InputEvent& in, pollora::engine::Runtime& runtime,
                          pollora::engine::Stage& stage, const TouchIntercept& intercept = {});

}  // namespace backends::sdl
