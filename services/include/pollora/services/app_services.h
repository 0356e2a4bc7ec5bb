#pragma once
#include "pollora/engine/platform/services.h"
#include "pollora/services/ads.h"
#include "pollora/services/share.h"

namespace pollora::services {

// What the app is given of its platform: the engine's services and the app's own.
struct AppServices : engine::platform::Services {
  Ads& ads;
  Share& share;
};

}  // namespace pollora::services
