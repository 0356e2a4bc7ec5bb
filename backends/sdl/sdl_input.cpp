/*
 * Turns raw SDL events into the app's own input events and then acts on them. translate() keeps
 * one piece of state, whether the left button is held, so a drag gives touches while a bare hover
 * gives nothing. Events without a meaning here come out as Kind::None. dispatchInput() passes the
 * result to the stage or the runtime and tells the calling loop whether to redraw or quit.
 */
#include "backends/sdl/sdl_input.h"

namespace backends::sdl {

using pollora::engine::TouchPhase;
using Kind = InputEvent::Kind;

InputEvent InputTranslator::translate(const SDL_Event& e) {
  InputEvent out;
  auto touch = [&](TouchPhase phase, int x, int y) {
    out.kind = Kind::Touch;
    out.phase = phase;
    out.point = mapping_.toContent({static_cast<float>(x), static_cast<float>(y)});
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      touching_ = true;
      touch(TouchPhase::Began, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (touching_) touch(TouchPhase::Moved, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      // A release with no press before it gives nothing, so an Ended comes only after a Began.
      if (e.button.button != SDL_BUTTON_LEFT || !touching_) break;
      touching_ = false;
      touch(TouchPhase::Ended, e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      pollora::engine::Vec2 p{static_cast<float>(e.wheel.mouseX),
                              static_cast<float>(e.wheel.mouseY)};
      if (windowToScreen_) p = windowToScreen_(p);
      float dy = e.wheel.preciseY;
      // A flipped wheel has its sign reversed, which is undone here: -1.5 becomes 1.5, and then 60
      // points.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      out.kind = Kind::Wheel;
      out.point = mapping_.toContent(p);
      out.wheelDy = dy * kWheelStepPoints;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; dropping the repeats makes one hold one shake or one
      // back press.
      if (e.key.repeat) break;
      const SDL_Keycode k = e.key.keysym.sym;
      const bool down = e.type == SDL_KEYDOWN;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        out.kind = Kind::Key;
        out.key = {"back", down ? pollora::engine::KeyPhase::Down : pollora::engine::KeyPhase::Up};
      } else if (k == kShakeKey && down) {
        out.kind = Kind::Shake;
      }
      break;
    }
    case SDL_QUIT:
      out.kind = Kind::Quit;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        out.kind = Kind::Redraw;
      break;
    default:
      break;
  }
  return out;
}

InputEffect dispatchInput(const InputEvent& in, pollora::engine::Runtime& runtime,
                          pollora::engine::Stage& stage, const TouchIntercept& intercept) {
  switch (in.kind) {
    case Kind::Touch:
      // A touch that intercept takes never reaches the stage, yet it still asks for a redraw.
      if (!(intercept && intercept(in.phase, in.point))) stage.touch(in.phase, in.point);
      return InputEffect::Redraw;
    case Kind::Wheel:
      stage.wheel(in.point, in.wheelDy);
      return InputEffect::None;
    case Kind::Key:
      runtime.dispatchKey(in.key);
      return InputEffect::None;
    case Kind::Shake:
      runtime.dispatchAccelerometer(pollora::engine::AccelerometerEvent{true, 0, 0, 0});
      return InputEffect::None;
    case Kind::Redraw:
      return InputEffect::Redraw;
    case Kind::Quit:
      return InputEffect::Quit;
    case Kind::None:
      break;
  }
  return InputEffect::None;
}

}  // namespace backends::sdl
