#pragma once

namespace pollora {

struct AppContext;

// Registers a stand-in for every tab screen that is not registered yet: it shows the tab's
// title in the title band.
void registerStandInScreens(AppContext& ctx);

}  // namespace pollora
