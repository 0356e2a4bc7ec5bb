/*
 * Shows an alert by posting a closure to the runtime; when run, it builds SDL's button list, waits
 * in the message box and hands the pressed button's 1-based index to the answer.
 */
#include "backends/sdl/sdl_alerts.h"

#include <cstdio>

namespace backends::sdl {

void SdlAlerts::show(const std::string& title, const std::string& message,
                     const std::vector<std::string>& buttons, std::function<void(int)> answer) {
  // The texts are captured by value because the closure outlives this call, and SDL's structs
  // below point into them.
  auto open = [title, message, buttons, answer = std::move(answer), window = window_] {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
      Uint32 flags = 0;
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      // A single button gets both flags and so answers Return and Escape.
      if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      data.push_back({flags, static_cast<int>(i + 1), buttons[i].c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 window,
                                 title.c_str(),
                                 message.c_str(),
                                 static_cast<int>(data.size()),
                                 data.data(),
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
      std::fprintf(stderr, "pollora: cannot show an alert: %s\n", SDL_GetError());
      return;
    }
    // Closing the box counts as its last button, the one that cancels.
    if (pressed < 1) pressed = static_cast<int>(buttons.size());
    // Without buttons `pressed` ends as 0 and the answer is not called.
    if (answer && pressed >= 1) answer(pressed);
  };
  runtime_.post(std::move(open));
}

}  // namespace backends::sdl
