#pragma once

namespace pollora {

struct AppState;

// Registers the tab screens that are not built yet: each shows its title over the background.
void registerStandInScreens(AppState& s);

}  // namespace pollora
