#pragma once
#include "engine/platform/services.h"

namespace pollora {

struct ContentArea {
  float width, height;  // points
  bool operator==(const ContentArea&) const = default;
};

// The content area for a device, from its model name and screen; the first matching row wins.
ContentArea contentAreaFor(const engine::platform::DeviceInfo& device);

}  // namespace pollora
