#pragma once
#include <memory>

#include "app/ui/scene_makers.h"
#include "pollora/engine/composer.h"

namespace pollora {

struct AppContext;

using SceneMaker = std::unique_ptr<engine::Scene> (*)(AppContext&);

// The loading scene's maker; the screens' and overlays' are in ui/scene_makers.h.
std::unique_ptr<engine::Scene> makeScenePlay(AppContext& ctx);

// Registers every scene and overlay of the app with the composer.
void registerScenes(AppContext& ctx);

}  // namespace pollora
