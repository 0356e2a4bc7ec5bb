#pragma once
#include <string>
#include <string_view>

#include "app/config.h"
#include "app/logic/screen_metrics.h"
#include "app/logic/translations.h"

namespace pollora {

struct AppContext;

// The screen metrics of a content area on a screen of the given pixels.
ScreenMetrics screenMetrics(ContentArea area, int pixelWidth, int pixelHeight);

// The start-up steps, in order; ends by opening the loading scene.
void startup(AppContext& s);

}  // namespace pollora
