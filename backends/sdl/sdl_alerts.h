#pragma once
#include <SDL.h>

#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"

namespace backends::sdl {

// Native alerts as SDL message boxes. The box opens from the event queue, never inside the
// app's own call, and the answer comes back as the button's 1-based index.
class SdlAlerts : public pollora::engine::platform::NativeAlert {
 public:
  explicit SdlAlerts(pollora::engine::Runtime& runtime) : runtime_(runtime) {}
  // The window the boxes belong to; none until the window is open.
  void setParent(SDL_Window* window) { window_ = window; }
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> answer) override;

 private:
  pollora::engine::Runtime& runtime_;
  SDL_Window* window_ = nullptr;
};

}  // namespace backends::sdl
