#include "app/config.h"

namespace pollora {

ContentArea contentAreaFor(const engine::platform::DeviceInfo& device) {
  const std::string& model = device.model;
  if (model.starts_with("iPad")) return {360, 480};
  if (model.starts_with("iP"))
    return device.pixelHeight > 960 ? ContentArea{320, 568} : ContentArea{320, 480};
  if (device.pixelWidth > 0 && static_cast<double>(device.pixelHeight) / device.pixelWidth > 1.72)
    return {320, 570};
  return {320, 512};
}

}  // namespace pollora
