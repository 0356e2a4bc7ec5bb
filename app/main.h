#pragma once
// The app's start-up steps; the process entry is in src/.
#include <string>
#include <string_view>

#include "app/logic/translations.h"

namespace pollora {

struct AppContext;

// The start-up steps, in order; ends by opening the loading scene.
void startup(AppContext& s);

}  // namespace pollora
