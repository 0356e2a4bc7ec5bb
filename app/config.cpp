/*
 * Unpacks the engine's device and letterbox values into plain ones for the overloads that do the
 * work.
 */
#include "app/config.h"

#include "pollora/engine/letterbox.h"

namespace pollora {

ContentArea contentAreaFor(const engine::platform::DeviceInfo& device) {
  return contentAreaFor(device.model, device.pixelWidth, device.pixelHeight);
}

ScreenMetrics screenMetrics(ContentArea area, int pixelWidth, int pixelHeight) {
  const auto box = engine::Letterbox::fit(area.width, area.height, static_cast<float>(pixelWidth),
                                          static_cast<float>(pixelHeight));
  // ScreenFit is filled by position, so these five must keep the order of its fields.
  return screenMetrics(area,
                       ScreenFit{box.scale, box.ox, box.oy, box.visibleWidth, box.visibleHeight});
}

}  // namespace pollora
