#pragma once
#include <memory>

#include "pollora/engine/composer.h"

namespace pollora {

struct AppContext;

using SceneMaker = std::unique_ptr<engine::Scene> (*)(AppContext&);

// The maker of every scene and overlay, each defined in the file of its scene. The screens
// cannot include start-up, so each defines its maker unseen by these lines: one whose
// parameters differ fails to link.
std::unique_ptr<engine::Scene> makeScenePlay(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrHome(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrDrawhistory(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrCheckingDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrAnalyst1(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrFavourite(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrFreqNumbers(AppContext& ctx);

// Registers every scene and overlay of the app with the composer.
void registerScenes(AppContext& ctx);

}  // namespace pollora
