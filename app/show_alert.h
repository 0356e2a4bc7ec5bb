#pragma once
#include <string>

namespace pollora {

struct AppState;

// The app's one alert window: modal, themed, "Okay" closes it. Returns at once.
void ShowAlert(AppState& s, const std::string& message);

}  // namespace pollora
