#pragma once
#include "app/logic/screen_metrics.h"
#include "pollora/engine/platform/services.h"

namespace pollora {

// The content area for a device, from its model name and screen; the first matching row wins.
ContentArea contentAreaFor(const engine::platform::DeviceInfo& device);

// The screen metrics of a content area on a screen of the given pixels, fitted by the engine's
// letterbox: the one the backends draw with, so the bands are where the drawing puts them.
ScreenMetrics screenMetrics(ContentArea area, int pixelWidth, int pixelHeight);

}  // namespace pollora
